/*
 * A modal record editor: a menu bar, four tab pages of labelled text and drop-down boxes, and a
 * row of buttons, all built from tables of positions and then indexed by field number through
 * kEditorBoxes. Each box is read into, and written from, an EditorRecord. Showing the dialog
 * either clears the boxes (New mode) or loads the table's current record, then snapshots the
 * boxes. ValuesChanged compares against that snapshot to decide whether to ask before exiting,
 * moving to another record or starting a new one. Updates go through updateRecord with the shared
 * data lists, and a refusal moves the focus to the offending page and box. One event filter on
 * every child routes Enter along the box chain, sends Escape to Exit, gives menu shortcuts
 * priority and reacts to boxes losing focus.
 */
#include "gui/edit/TMyEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <utility>

#include "core/app/Formats.h"
#include "core/db/Table.h"
#include "core/edit/EditorMessages.h"
#include "core/edit/RecordUpdate.h"
#include "core/edit/Validation.h"
#include "gui/common/Colors.h"
#include "gui/common/Messages.h"
#include "gui/common/Prompt.h"
#include "gui/common/Text.h"
#include "gui/common/TypingBox.h"
#include "gui/help/Help.h"
#include "gui/help/HelpKeywords.h"
#include "gui/lists/ListCommands.h"
#include "gui/lists/TMyOscarAward.h"

namespace rv::gui {

using rv::edit::EditorMode;
using rv::edit::EditorRecord;

namespace {

// Design geometry: the client area below the menu bar, label and box columns, row pitch.
constexpr int kClientWidth = 632;
constexpr int kClientHeight = 418;
constexpr int kLabelLeft = 8;
constexpr int kLabelWidth = 120;
constexpr int kBoxLeft = 132;
constexpr int kBoxHeight = 26;
constexpr int kRowPitch = 33;
constexpr int kFootTop = 300;

// Rows start 8 pixels from the page top and are 33 apart. Row 4, for example, starts at 8 + 4 × 33
// = 140, and a 26-pixel box leaves a 7-pixel gap before the next row.
int rowTop(int row) { return 8 + row * kRowPitch; }


}  // namespace

// The three build steps must run in this order. The controls are offset by the menu bar's height,
// and the Enter chain finds boxes by the object names the layout gives them.
TMyEdit::TMyEdit(MainHost& main) : QDialog(main.widget()), main_(main) {
    setObjectName(QStringLiteral("TMyEdit"));
    setWindowTitle(toQ(rv::edit::kCaptionEdit));
    // Customize plus only the title and close hints leaves the window without minimize or maximize
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont design(QStringLiteral("Arial"));
    // A pixel size keeps text height in step with the fixed pixel geometry used for every control.
    design.setPixelSize(13);
    setFont(design);
    setModal(true);

    createMenus();
    createControls();
    buildEnterChain();

    // Boxes take no more than their field holds.
    for (const auto& b : rv::edit::kEditorBoxes) {
        // A drop-down's limit goes on its embedded line edit, which holds the typed text.
        if (auto* e = qobject_cast<QLineEdit*>(boxes_[static_cast<std::size_t>(b.field)]))
            e->setMaxLength(rv::edit::maxLength(b.field));
        else if (auto* c = qobject_cast<QComboBox*>(boxes_[static_cast<std::size_t>(b.field)]))
            c->lineEdit()->setMaxLength(rv::edit::maxLength(b.field));
    }

    // Browse-only mode: nothing can be typed into the record or written.
    if (main_.browseMode()) {
        // Copy Record, Print Record, Previous, Next, Exit and Help stay enabled, so records can
        // still be viewed and stepped through.
        for (QAction* a : {MenuNew, MenuClear, MenuUpdate, MenuUpdateExit, MenuCut, MenuCopy, MenuPaste, MenuDelete})
            a->setEnabled(false);
        for (QPushButton* b : {UpdateExitButton, UpdateButton, ClearButton}) b->setEnabled(false);
    }

    // The token is kept so the destructor can unsubscribe; the lambda captures this and must not
    // run after the dialog is gone. Changes marked as the viewer's do not refill the editor's
    // drop-downs.
    listsListener_ = lists_.subscribe([this](const rv::lists::DataLists::Change& change) {
        if (!change.viewer) fillDropDowns(change.number);
    });
    // The listener is registered first, so any change the load reports already reaches the
    // drop-downs.
    LoadAllList(main_.basePath());
    // The design size is recorded here, before any showing; showEvent later restores it through
    // the scale factor and screen size.
    SaveFormDimensions(this, dimensions_);
}

TMyEdit::~TMyEdit() { lists_.unsubscribe(listsListener_); }

// ---- Construction ---------------------------------------------------------------------------

void TMyEdit::createMenus() {
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    // Creates one action with an optional shortcut and handler. A null menu leaves it out of every
    // drop-down menu, while it still joins the window's own actions.
    auto item = [this](QMenu* menu, const char* name, const QString& caption, const char* shortcut,
                       void (TMyEdit::*handler)()) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        if (shortcut) a->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        if (menu) menu->addAction(a);
        addAction(a);  // shortcuts work wherever the focus is in the window
        if (handler) connect(a, &QAction::triggered, this, handler);
        return a;
    };
    QMenu* file = MainMenu->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("MenuFile"));
    MenuNew = item(file, "MenuNew", QStringLiteral("N&ew Record"), "Ctrl+E", &TMyEdit::MenuNewClick);
    MenuCopyRecord = item(file, "MenuCopyRecord", QStringLiteral("Cop&y Record"), "Ctrl+Y", &TMyEdit::MenuCopyRecordClick);
    MenuClear = item(file, "MenuClear", QStringLiteral("&Clear Record"), "Ctrl+L", &TMyEdit::DoClear);
    MenuUpdate = item(file, "MenuUpdate", QStringLiteral("Up&date Record"), "Ctrl+R", &TMyEdit::DoAnUpdate);
    MenuUpdateExit = item(file, "MenuUpdateExit", QStringLiteral("&Update && Exit"), "Ctrl+U", &TMyEdit::DoUpdateAndExit);
    MenuPrintRecord = item(file, "MenuPrintRecord", QStringLiteral("Prin&t Record"), "Ctrl+T", &TMyEdit::MenuPrintRecordClick);
    file->addSeparator();
    MenuPrevious = item(file, "MenuPrevious", QStringLiteral("&Previous Record"), "Ctrl+P", &TMyEdit::DoPreviousRecord);
    MenuNext = item(file, "MenuNext", QStringLiteral("&Next Record"), "Ctrl+N", &TMyEdit::DoNextRecord);
    file->addSeparator();
    MenuExit = item(file, "MenuExit", QStringLiteral("E&xit"), nullptr, &TMyEdit::DoExit);

    QMenu* edit = MainMenu->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("MenuEdit"));
    // The four clipboard actions get no handler here; they are connected below with their
    // operation captured.
    MenuCut = item(edit, "MenuCut", QStringLiteral("Cu&t"), "Ctrl+X", nullptr);
    MenuCopy = item(edit, "MenuCopy", QStringLiteral("&Copy"), "Ctrl+C", nullptr);
    MenuPaste = item(edit, "MenuPaste", QStringLiteral("&Paste"), "Ctrl+V", nullptr);
    MenuDelete = item(edit, "MenuDelete", QStringLiteral("&Delete"), "Ctrl+D", nullptr);
    const std::pair<QAction*, ClipboardOp> clipboardItems[] = {{MenuCut, ClipboardOp::Cut},
                                                              {MenuCopy, ClipboardOp::Copy},
                                                              {MenuPaste, ClipboardOp::Paste},
                                                              {MenuDelete, ClipboardOp::Delete}};
    for (const auto& [a, op] : clipboardItems)
        connect(a, &QAction::triggered, this, [this, op] { clipboard(op); });

    // Help sits directly on the menu bar as a top-level item rather than inside a menu.
    MenuHelp = item(nullptr, "MenuHelp", QStringLiteral("&Help"), "Ctrl+H", &TMyEdit::MenuHelpClick);
    MainMenu->addAction(MenuHelp);
    // Print Record stays disabled until setPrintHandler supplies a handler.
    MenuPrintRecord->setEnabled(false);
}

void TMyEdit::createControls() {
    // The measured menu height offsets the notebook and the buttons, and is added to the fixed
    // 418-pixel client height. With a 20-pixel menu, the notebook spans y 24 to 386, the buttons y
    // 394 to 428, and the window is 438 high.
    const int menuHeight = MainMenu->sizeHint().height();
    MainMenu->setGeometry(0, 0, kClientWidth, menuHeight);
    setFixedSize(kClientWidth, kClientHeight + menuHeight);

    MyTabbedNoteBook = new QTabWidget(this);
    MyTabbedNoteBook->setObjectName(QStringLiteral("MyTabbedNoteBook"));
    MyTabbedNoteBook->setGeometry(4, menuHeight + 4, kClientWidth - 8, 362);
    const char* const captions[4] = {"Par&ticulars", "&Attributes", "Li&brary", "&Other"};
    for (int p = 0; p < 4; ++p) {
        auto* page = new QWidget;
        page->setObjectName(QStringLiteral("Page%1").arg(p));
        MyTabbedNoteBook->addTab(page, QString::fromLatin1(captions[p]));
    }
    // The four pages must already exist, because layoutPages fetches them by tab index.
    layoutPages();

    // Pointers to the member fields let one loop create each button and store it in its field.
    struct ButtonDef {
        QPushButton** button;
        const char* name;
        const char* caption;
        void (TMyEdit::*handler)();
    };
    const ButtonDef buttons[] = {
        {&UpdateExitButton, "UpdateExitButton", "&Update && Exit", &TMyEdit::DoUpdateAndExit},
        {&UpdateButton, "UpdateButton", "Up&date", &TMyEdit::DoAnUpdate},
        {&ClearButton, "ClearButton", "C&lear", &TMyEdit::DoClear},
        {&CancelButton, "CancelButton", "E&xit", &TMyEdit::DoExit},
        {&PrevButton, "PrevButton", "&Previous", &TMyEdit::DoPreviousRecord},
        {&NextButton, "NextButton", "&Next", &TMyEdit::DoNextRecord},
    };
    // Six 100-pixel buttons step 104 pixels from x 8, so the last one spans 528 to 628 inside the
    // 632-pixel width.
    int left = 8;
    for (const auto& def : buttons) {
        auto* b = new QPushButton(QString::fromLatin1(def.caption), this);
        b->setObjectName(QString::fromLatin1(def.name));
        b->setGeometry(left, menuHeight + 374, 100, 34);
        // No button becomes the dialog's default, so Enter never presses one; the event filter
        // handles Enter instead.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, def.handler);
        *def.button = b;
        left += 104;
    }
}

namespace {

QLabel* makeLabel(QWidget* page, const char* name, int row, int left = kLabelLeft, int width = kLabelWidth) {
    auto* l = new QLabel(page);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(left, rowTop(row), width, kBoxHeight);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

QLineEdit* makeEdit(QWidget* page, const char* name, int row, int width, int left = kBoxLeft) {
    // Text boxes are TypingBox objects handed back as plain QLineEdit pointers, so the rest of the
    // code treats them as line edits.
    auto* e = new TypingBox(page);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(left, rowTop(row), width, kBoxHeight);
    return e;
}

QComboBox* makeCombo(QWidget* page, const char* name, int row, int width, int left = kBoxLeft) {
    auto* c = new QComboBox(page);
    c->setObjectName(QString::fromLatin1(name));
    makePlainDropDown(c);
    // Typed text is never added as an entry; the entries come only from fillDropDowns.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(12);
    c->setGeometry(left, rowTop(row), width, kBoxHeight);
    return c;
}

QLabel* makeFoot(QWidget* page, const char* name) {
    auto* l = new QLabel(page);
    l->setObjectName(QString::fromLatin1(name));
    // The foot label spans nearly the full page width at y 300, below the last row of boxes.
    l->setGeometry(kLabelLeft, kFootTop, 600, 22);
    QFont bold = l->font();
    bold.setBold(true);
    l->setFont(bold);
    return l;
}

}  // namespace

namespace {

// A box with its label to the left: page, row, the two components and the box's width.
// Page 1 has a second column on the right.
struct LabelledBox {
    // The tab page index (0 to 3) that receives the label and box.
    int page;
    int row;
    // Pointers to members let layoutPages assign the created widgets straight into the dialog's
    // fields.
    QLabel* TMyEdit::*label;
    const char* labelName;
    // Each table row sets exactly one of edit and combo; the other is null.
    QLineEdit* TMyEdit::*edit;  // a text box, or
    QComboBox* TMyEdit::*combo; // a drop-down box
    const char* boxName;
    int width;
    // Right-column rows share a row number with a left-column row, for example Format and
    // LaserFormat on row 5 of page 1.
    bool rightColumn = false;
};

// Only placement comes from this table; the Enter order and the field numbers come from
// kEditorBoxes.
const LabelledBox kLabelledBoxes[] = {
    {0, 0, &TMyEdit::TitleLabel, "TitleLabel", &TMyEdit::Title, nullptr, "Title", 472},
    {0, 4, &TMyEdit::YearReleaseLabel, "YearReleaseLabel", &TMyEdit::YearReleased, nullptr, "YearReleased", 60},
    {0, 5, &TMyEdit::ProducerLabel, "ProducerLabel", nullptr, &TMyEdit::Producer, "Producer", 280},
    {0, 6, &TMyEdit::DirectorLabel, "DirectorLabel", nullptr, &TMyEdit::Director, "Director", 280},
    {0, 7, &TMyEdit::WriterLabel, "WriterLabel", &TMyEdit::Writer, nullptr, "Writer", 472},
    {0, 8, &TMyEdit::ReleasedByLabel, "ReleasedByLabel", nullptr, &TMyEdit::ReleasedBy, "ReleasedBy", 280},
    {1, 0, &TMyEdit::CategoryLabel, "CategoryLabel", nullptr, &TMyEdit::Category, "Category", 210},
    {1, 1, &TMyEdit::RatingLabel, "RatingLabel", nullptr, &TMyEdit::Rating, "Rating", 170},
    {1, 2, &TMyEdit::PersRatingLabel, "PersRatingLabel", nullptr, &TMyEdit::PersRating, "PersRating", 170},
    {1, 3, &TMyEdit::KeyWordsLabel, "KeyWordsLabel", &TMyEdit::KeyWords, nullptr, "KeyWords", 472},
    {1, 4, &TMyEdit::DescriptionLabel, "DescriptionLabel", &TMyEdit::Description, nullptr, "Description", 472},
    {1, 5, &TMyEdit::FormatLabel, "FormatLabel", nullptr, &TMyEdit::Format, "Format", 170},
    {1, 5, &TMyEdit::LaserFormatLabel, "LaserFormatLabel", nullptr, &TMyEdit::LaserFormat, "LaserFormat", 164, true},
    {1, 6, &TMyEdit::ContentLabel, "ContentLabel", nullptr, &TMyEdit::Content, "Content", 170},
    {1, 6, &TMyEdit::PictureLabel, "PictureLabel", nullptr, &TMyEdit::Picture, "Picture", 164, true},
    {1, 7, &TMyEdit::SoundLabel, "SoundLabel", nullptr, &TMyEdit::Sound, "Sound", 170},
    {1, 7, &TMyEdit::RecordSpeedLabel, "RecordSpeedLabel", nullptr, &TMyEdit::RecordSpeed, "RecordSpeed", 164, true},
    {2, 0, &TMyEdit::MediaNumLabel, "MediaNumLabel", &TMyEdit::MediaNumber, nullptr, "MediaNumber", 120},
    {2, 1, &TMyEdit::CounterStartLabel, "CounterStartLabel", &TMyEdit::CounterStart, nullptr, "CounterStart", 100},
    {2, 2, &TMyEdit::CounterStopLabel, "CounterStopLabel", &TMyEdit::CounterStop, nullptr, "CounterStop", 100},
    {2, 3, &TMyEdit::PlayTimeLabel, "PlayTimeLabel", &TMyEdit::PlayTime, nullptr, "PlayTime", 60},
    {2, 6, &TMyEdit::CheckDateLabel, "CheckDateLabel", &TMyEdit::CheckDate, nullptr, "CheckDate", 110},
    {2, 7, &TMyEdit::CheckPersonLabel, "CheckPersonLabel", nullptr, &TMyEdit::CheckName, "CheckName", 250},
    {3, 0, &TMyEdit::ListPriceLabel, "ListPriceLabel", &TMyEdit::ListPrice, nullptr, "ListPrice", 120},
    {3, 1, &TMyEdit::PurchPriceLabel, "PurchPriceLabel", &TMyEdit::PurchPrice, nullptr, "PurchPrice", 120},
    {3, 2, &TMyEdit::PurchDateLabel, "PurchDateLabel", &TMyEdit::PurchDate, nullptr, "PurchDate", 110},
    {3, 3, &TMyEdit::WherePurchLabel, "WherePurchLabel", nullptr, &TMyEdit::WherePurch, "WherePurch", 250},
    {3, 4, &TMyEdit::OscarAwardLabel, "OscarAwardLabel", &TMyEdit::OscarAward, nullptr, "OscarAward", 390},
    {3, 5, &TMyEdit::OscarNomLabel, "OscarNomLabel", &TMyEdit::OscarNom, nullptr, "OscarNom", 390},
    {3, 6, &TMyEdit::MiscLabel, "MiscLabel", &TMyEdit::Misc, nullptr, "Misc", 390},
    {3, 7, &TMyEdit::UserDef1Label, "UserDef1Label", &TMyEdit::UserDef1, nullptr, "UserDef1", 300},
    {3, 8, &TMyEdit::UserDef2Label, "UserDef2Label", &TMyEdit::UserDef2, nullptr, "UserDef2", 300},
};

}  // namespace

void TMyEdit::layoutPages() {
    QWidget* pages[4];
    for (int p = 0; p < 4; ++p) pages[p] = MyTabbedNoteBook->widget(p);
    for (const auto& b : kLabelledBoxes) {
        QWidget* page = pages[b.page];
        // The right column puts its label at x 330 (106 wide) and its box at 440. A 164-pixel box
        // there ends at 604, inside the 624-pixel page.
        const int labelLeft = b.rightColumn ? 330 : kLabelLeft;
        const int boxLeft = b.rightColumn ? 440 : kBoxLeft;
        this->*b.label = makeLabel(page, b.labelName, b.row, labelLeft, b.rightColumn ? 106 : kLabelWidth);
        // A non-null edit member means a text box; otherwise the combo member is filled.
        if (b.edit)
            this->*b.edit = makeEdit(page, b.boxName, b.row, b.width, boxLeft);
        else
            this->*b.combo = makeCombo(page, b.boxName, b.row, b.width, boxLeft);
    }

    // The six star boxes share one label, two to a row.
    StarsLabel = makeLabel(pages[0], "StarsLabel", 1);
    // i / 2 picks rows 1 to 3 and i % 2 the column. Star4 (i = 3), for example, lands on row 2 at
    // x 132 + 240 = 372 and ends at 604.
    QComboBox** stars[6] = {&Star1, &Star2, &Star3, &Star4, &Star5, &Star6};
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = "Star" + QByteArray::number(i + 1);
        *stars[i] = makeCombo(pages[0], name.constData(), 1 + i / 2, 232, kBoxLeft + (i % 2) * 240);
    }
    // The two check boxes (their captions are the fields' display names).
    Viewed = new QCheckBox(pages[2]);
    // The captions stay empty here; setLabels fills them from the display names each time the
    // dialog is shown.
    Viewed->setObjectName(QStringLiteral("Viewed"));
    Viewed->setGeometry(kBoxLeft, rowTop(4), 300, kBoxHeight);
    CheckOut = new QCheckBox(pages[2]);
    CheckOut->setObjectName(QStringLiteral("CheckOut"));
    CheckOut->setGeometry(kBoxLeft, rowTop(5), 300, kBoxHeight);
    // Connected to clicked rather than toggled, so only a user click runs CheckOutClick and
    // setChecked from setBoxes does not.
    connect(CheckOut, &QCheckBox::clicked, this, &TMyEdit::CheckOutClick);

    // The buttons beside the date boxes and the three selection boxes.
    struct SideButton {
        QPushButton* TMyEdit::*button;
        const char* name;
        const char* caption;
        int page;
        int row;
        int left;
        int width;
        void (TMyEdit::*handler)();
    };
    // Each left value is relative to kBoxLeft. Blank Date starts at 132 + 120 = 252, just right of
    // the 110-wide date box. Select starts at 530, past the 390-wide Oscar boxes that end at 522.
    const SideButton sideButtons[] = {
        {&TMyEdit::BlankCheckOut, "BlankCheckOut", "Blan&k Date", 2, 6, 120, 100, &TMyEdit::BlankCheckOutClick},
        {&TMyEdit::BlankPurchDate, "BlankPurchDate", "Blan&k Date", 3, 2, 120, 100, &TMyEdit::BlankPurchDateClick},
        {&TMyEdit::SelectOscarAward, "SelectOscarAward", "Select", 3, 4, 398, 74, &TMyEdit::SelectOscarAwardClick},
        {&TMyEdit::SelectOscarNom, "SelectOscarNom", "Select", 3, 5, 398, 74, &TMyEdit::SelectOscarNomClick},
        {&TMyEdit::SelectMisc, "SelectMisc", "Select", 3, 6, 398, 74, &TMyEdit::SelectMiscClick},
    };
    // The handler runs through a pointer to member, with the dialog as receiver.
    for (const auto& b : sideButtons) {
        auto* button = new QPushButton(QString::fromLatin1(b.caption), pages[b.page]);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setGeometry(kBoxLeft + b.left, rowTop(b.row), b.width, kBoxHeight);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, b.handler);
        this->*b.button = button;
    }

    // The record's title at the foot of pages 1 to 3.
    WarrantyItem = makeFoot(pages[1], "WarrantyItem");
    LibraryItem = makeFoot(pages[2], "LibraryItem");
    WorthItem = makeFoot(pages[3], "WorthItem");
    // The foot of the Other page sits 8 pixels lower, at y 308, below its row 8.
    WorthItem->move(kLabelLeft, kFootTop + 8);
}

// Needs the widgets from layoutPages, because each box is found by the object name the layout gave
// it.
void TMyEdit::buildEnterChain() {
    // Boxes by field, their labels, and the drop-downs of each list.
    for (const auto& b : rv::edit::kEditorBoxes) {
        // The lookup searches every descendant, so it finds boxes inside the tab pages.
        QWidget* w = findChild<QWidget*>(QString::fromLatin1(b.name.data(), static_cast<int>(b.name.size())));
        boxes_[static_cast<std::size_t>(b.field)] = w;
        // Boxes whose fields share one data list are grouped under that list's number, so
        // fillDropDowns refreshes them together.
        if (auto* c = qobject_cast<QComboBox*>(w)) dropDowns_[rv::db::field(b.field).dataList].push_back(c);
    }
    // Each label names the field of the box beside it; the one Stars label that of Star1.
    for (const auto& l : kLabelledBoxes)
        for (const auto& b : rv::edit::kEditorBoxes)
            if (b.name == l.boxName) labels_[static_cast<std::size_t>(b.field)] = this->*l.label;
    // The Stars label is not in kLabelledBoxes, so the name match above cannot assign it.
    labels_[2] = StarsLabel;

    // The Enter chain follows the boxes page by page, as kEditorBoxes lists them.
    for (const auto& b : rv::edit::kEditorBoxes) chain_.push_back({boxes_[static_cast<std::size_t>(b.field)], b.page});

    // The window sees every key press before the focused control, and every box leaving the
    // focus (price boxes are reformatted, the record labels refreshed).
    installEventFilter(this);
    // Only children that exist now are filtered. This includes each combo box's inner line edit,
    // which is why enterPressed and clipboard map such an edit back to its combo box.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// ---- Data lists ---------------------------------------------------------------------------

void TMyEdit::SaveAllLists(const std::filesystem::path& basePath) { lists_.saveAll(basePath); }
void TMyEdit::LoadAllList(const std::filesystem::path& basePath) { lists_.loadAll(basePath, main_.programFolder()); }
void TMyEdit::LoadDefaultList() { lists_.loadDefaults(main_.programFolder()); }
void TMyEdit::SaveDefaultLists() { lists_.saveDefaults(main_.programFolder()); }

// Lists with no drop-down in this dialog return at once.
void TMyEdit::fillDropDowns(int list) {
    auto it = dropDowns_.find(list);
    if (it == dropDowns_.end()) return;
    QStringList entries;
    for (const auto& e : lists_.list(list)) entries << toQ(e);
    for (QComboBox* c : it->second) {
        const QString text = c->currentText();
        // Signals stay blocked while the entries are replaced and the old text put back. Typed
        // text that is not an entry survives, because it is set as edit text rather than selected.
        const QSignalBlocker block(c);
        c->clear();
        c->addItems(entries);
        c->setEditText(text);
    }
}

// ---- The boxes as texts ---------------------------------------------------------------------

QWidget* TMyEdit::box(int field) const { return boxes_.at(static_cast<std::size_t>(field)); }

// Text boxes and drop-downs give their text, and check boxes their state, keyed by field.
EditorRecord TMyEdit::boxes() const {
    EditorRecord r;
    for (const auto& b : rv::edit::kEditorBoxes) {
        QWidget* w = boxes_[static_cast<std::size_t>(b.field)];
        if (auto* e = qobject_cast<QLineEdit*>(w))
            r[b.field] = fromQ(e->text());
        else if (auto* c = qobject_cast<QComboBox*>(w))
            r[b.field] = fromQ(c->currentText());
        else if (auto* x = qobject_cast<QCheckBox*>(w))
            r.setChecked(b.field, x->isChecked());
    }
    // The dates as last loaded or stored travel with the record alongside the box texts.
    r.setLoadedDate(rv::edit::kCheckDateField, loadedCheckDate_);
    r.setLoadedDate(rv::edit::kPurchDateField, loadedPurchDate_);
    return r;
}

// Each box is filled according to its widget type, mirroring boxes().
void TMyEdit::setBoxes(const EditorRecord& r) {
    for (const auto& b : rv::edit::kEditorBoxes) {
        QWidget* w = boxes_[static_cast<std::size_t>(b.field)];
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(toQ(r[b.field]));
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->setEditText(toQ(r[b.field]));
        else if (auto* x = qobject_cast<QCheckBox*>(w))
            x->setChecked(r.checked(b.field));  // setChecked does not run the Checked Out rule
    }
    // The record's loaded dates are kept, so a later boxes() hands them back unchanged.
    loadedCheckDate_ = r.loadedDate(rv::edit::kCheckDateField);
    loadedPurchDate_ = r.loadedDate(rv::edit::kPurchDateField);
}

// The mode lives in the main host, which showEditor sets before exec, so showEvent sees the
// requested mode.
EditorMode TMyEdit::mode() const { return main_.editorMode(); }
void TMyEdit::setMode(EditorMode mode) { main_.setEditorMode(mode); }

// ---- Showing --------------------------------------------------------------------------------

void TMyEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ApplyFonts(this, main_.settings());
    // The window is restored to its scaled size and position, then nudged 10 pixels up if it is
    // more than 10 pixels below the top.
    RestoreFormDimensions(this, dimensions_, main_.scaleFactor(), main_.screenSize());
    if (y() > 10) move(x(), y() - 10);

    // The date boxes take the separator of the current date format.
    const QChar sep = QLatin1Char(main_.formats().date().separator());
    // With a slash separator the mask reads "00/00/0000;_": each 0 is a required digit and blanks
    // show as underscores.
    const QString mask = QStringLiteral("00") + sep + QStringLiteral("00") + sep + QStringLiteral("0000;_");
    for (QLineEdit* e : {CheckDate, PurchDate}) {
        const QString text = e->text();
        // Setting a mask reformats the box's content, so the text is read first and set again
        // afterwards.
        e->setInputMask(mask);
        e->setText(text);
    }
    setLabels();
    SetCaptions();
    MyTabbedNoteBook->setCurrentIndex(0);
    SetColors();
    // New mode starts from cleared boxes; Edit and Copy load the table's current record.
    if (mode() == EditorMode::New)
        DoClear();
    else
        LoadInData();
    // The snapshot is taken after the boxes are filled, so ValuesChanged is false until the user
    // changes something.
    SaveValues();
    Title->setFocus();
}

void TMyEdit::setLabels() {
    const auto& names = main_.settings().displayNames;
    // Fields run from 1 to kFieldCount. Entries with no label (fields without a label beside them)
    // are skipped.
    for (int f = 1; f <= rv::db::kFieldCount; ++f)
        if (QLabel* l = labels_[static_cast<std::size_t>(f)]) l->setText(toQ(names[f]));
    Viewed->setText(toQ(names[rv::edit::kViewedField]));
    CheckOut->setText(toQ(names[rv::edit::kCheckOutField]));
}

void TMyEdit::SetColors() {
    using namespace rv::app;
    // Every colour comes from the edit window's colour set in the current settings.
    const ColorSet& c = main_.settings().colors[EditWindowColors];
    paintBackground(this, c[MainBackground]);
    for (int p = 0; p < MyTabbedNoteBook->count(); ++p) paintBackground(MyTabbedNoteBook->widget(p), c[MainBackground]);
    for (QLabel* l : findChildren<QLabel*>()) paintTextAndBackground(l, c[MinorTitle], c[MainBackground]);
    // The three foot labels are repainted after the general label pass, so they end up with the
    // major-title colour.
    for (QLabel* l : {WarrantyItem, LibraryItem, WorthItem}) paintTextAndBackground(l, c[MajorTitle], c[MainBackground]);
    // Line edits inside combo boxes are skipped here; they take the combo colours on the next line
    // instead.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(e->parentWidget())) paintBox(e, c[EditText], c[EditBackground]);
    for (QComboBox* b : findChildren<QComboBox*>()) paintBox(b, c[ComboText], c[ComboBackground]);
    for (QCheckBox* b : {Viewed, CheckOut}) paintTextAndBackground(b, c[CheckText], c[CheckBackground]);
}

void TMyEdit::SetCaptions() {
    // For example, if field 1's display name is "Title" and the box holds Casablanca, all three
    // feet read "Title: Casablanca".
    const QString text = toQ(main_.settings().displayNames[1]) + QStringLiteral(": ") + Title->text();
    for (QLabel* l : {WarrantyItem, LibraryItem, WorthItem}) l->setText(text);
}

// ---- Operations -----------------------------------------------------------------------------

void TMyEdit::LoadInData() {
    EditorRecord r = rv::edit::loadRecord(main_.table(), main_.formats());
    setBoxes(r);
    // The check-out memory keeps the record as loaded, and CheckOutClick later works from it.
    checkOutMemory_.remember(r);
    SetCaptions();
}

// Only the boxes and the feet change.
void TMyEdit::DoClear() {
    // The remembered check-out, the mode and the snapshot stay as they are.
    setBoxes(rv::edit::clearedRecord());
    SetCaptions();
}

// Resetting the caption also drops a "New" or "Copied" caption set by the menu handlers.
void TMyEdit::SaveValues() {
    snapshot_ = boxes();
    setWindowTitle(toQ(rv::edit::kCaptionEdit));
}

// Compares the current boxes with the snapshot from the last SaveValues.
bool TMyEdit::ValuesChanged() const { return rv::edit::valuesChanged(boxes(), snapshot_); }

// True only when the record was written. On any refusal or error the boxes, the snapshot and the
// mode stay as they were.
bool TMyEdit::DoUpdate() {
    // A character the files cannot store is refused before anything is checked or written,
    // rather than stored as something else.
    for (const auto& b : rv::edit::kEditorBoxes) {
        // Check boxes give empty text here, so only typed text is tested.
        QString text;
        if (auto* e = qobject_cast<QLineEdit*>(box(b.field))) text = e->text();
        else if (auto* c = qobject_cast<QComboBox*>(box(b.field))) text = c->currentText();
        // The first unstorable box wins: its page is shown and its text taken, so the user can
        // correct it at once.
        if (!storable(this, text)) {
            MyTabbedNoteBook->setCurrentIndex(b.page);
            box(b.field)->setFocus();
            takeTyping(box(b.field));
            return false;
        }
    }
    const EditorRecord r = boxes();
    // The mode is copied into a local that updateRecord receives, and is written back with setMode
    // only after success.
    EditorMode m = mode();
    rv::edit::UpdateResult result;
    try {
        result = rv::edit::updateRecord(main_.table(), lists_, r, m, main_.formats());
    } catch (const rv::db::DatabaseError& e) {
        // A database error is shown under the program title and counts as a failed update.
        prompt().show(this, kProgramTitle, toQ(e.what()), Icon::Error);
        return false;
    }
    // The error names the page and field of the box at fault, so the user lands on it.
    if (!result.ok()) {
        prompt().error(this, toQ(result.error->message));
        MyTabbedNoteBook->setCurrentIndex(result.error->page);
        box(result.error->field)->setFocus();
        takeTyping(box(result.error->field));  // also when the box had the focus already
        return false;
    }
    // The loaded dates are reset after the write, from the table's now-current row.
    setMode(m);
    // The dates now stored are the ones the boxes stand for.
    const auto& table = main_.table();
    // Each date pairs the box text with the table's stored date value, so the next boxes() carries
    // dates that match what is stored.
    loadedCheckDate_ = rv::edit::LoadedDate{r[rv::edit::kCheckDateField], table.asDate("CheckDate")};
    loadedPurchDate_ = rv::edit::LoadedDate{r[rv::edit::kPurchDateField], table.asDate("PurchDate")};
    return true;
}

void TMyEdit::DoAnUpdate() {
    // The snapshot moves only on success, so a failed update still counts as unsaved changes.
    if (DoUpdate()) SaveValues();
}

void TMyEdit::DoUpdateAndExit() {
    // accept goes through done, which saves the data lists before closing.
    if (DoUpdate()) accept();
}

void TMyEdit::DoExit() {
    // In browse mode nothing can be changed, so exit never asks.
    if (!main_.browseMode() && ValuesChanged()) {
        prompt().beep(Sound::Question);
        // No is the default answer, so pressing through the question keeps the editor open.
        const Message question{toQ(rv::edit::kWarningTitle), toQ(rv::edit::kExitQuestion), Buttons::YesNo, Answer::No,
                               Icon::Question};
        if (prompt().ask(this, question) != Answer::Yes) return;
    }
    // The close button also goes through QDialog's reject and from there through done.
    reject();
}

void TMyEdit::done(int result) {
    // Every way of closing passes through done, so the data lists are saved each time, whatever
    // the result.
    SaveAllLists(main_.basePath());
    QDialog::done(result);
}

// Returns whether the caller may go on. Cancel gives false. Yes gives the update's own result, so
// a failed update also stops the caller. No gives true without saving.
bool TMyEdit::askToUpdate(std::string_view question) {
    prompt().beep(Sound::Question);
    const Answer a = prompt().ask(
        this, Message{toQ(rv::edit::kWarningTitle), toQ(question), Buttons::YesNoCancel, Answer::No, Icon::Question});
    if (a == Answer::Cancel) return false;
    if (a == Answer::Yes) return DoUpdate();
    return true;
}

// Needs no browse-mode test: the action is disabled in browse mode, and a disabled action's
// shortcut does not fire.
void TMyEdit::MenuNewClick() {
    if (ValuesChanged() && !askToUpdate(rv::edit::kNewRecordQuestion)) return;
    DoClear();
    setMode(EditorMode::New);
    SaveValues();
    setWindowTitle(toQ(rv::edit::kCaptionNewRecord));
}

// The boxes are kept as they are; the next update runs in New mode with them.
void TMyEdit::MenuCopyRecordClick() {
    if (!main_.browseMode() && ValuesChanged() && !askToUpdate(rv::edit::kCopyRecordQuestion)) return;
    // The snapshot is retaken after the mode switch, so ValuesChanged is false until further
    // edits.
    setMode(EditorMode::New);
    SaveValues();
    setWindowTitle(toQ(rv::edit::kCaptionCopiedRecord));
}

// Asks before leaving a New or Copy record even when nothing changed. An Edit record asks only
// when its boxes differ from the snapshot.
void TMyEdit::moveRecord(bool forward) {
    if (!main_.browseMode()) {
        if (mode() != EditorMode::Edit) {
            if (!askToUpdate(forward ? rv::edit::kNextNotUpdatedQuestion : rv::edit::kPreviousNotUpdatedQuestion)) return;
        } else if (ValuesChanged()) {
            if (!askToUpdate(forward ? rv::edit::kNextChangedQuestion : rv::edit::kPreviousChangedQuestion)) return;
        }
    }
    // If the table cannot move, the error is shown and the editor stays on the current record with
    // its boxes untouched.
    try {
        if (forward)
            main_.table().next();
        else
            main_.table().prior();
    } catch (const rv::db::DatabaseError& e) {
        prompt().show(this, kProgramTitle, toQ(e.what()), Icon::Error);
        return;
    }
    // The newly current row is loaded, snapshotted and then edited in Edit mode.
    LoadInData();
    SaveValues();
    setMode(EditorMode::Edit);
}

void TMyEdit::DoPreviousRecord() { moveRecord(false); }
void TMyEdit::DoNextRecord() { moveRecord(true); }

// ---- Boxes ----------------------------------------------------------------------------------

void TMyEdit::CheckOutClick() {
    EditorRecord r = boxes();
    // The check-out memory sets the check date and name for the new state. Only those two boxes
    // are written back; the other boxes stay as typed.
    checkOutMemory_.toggled(r, CheckOut->isChecked());
    CheckDate->setText(toQ(r[rv::edit::kCheckDateField]));
    CheckName->setEditText(toQ(r[rv::edit::kCheckNameField]));
}

// With the date mask in place, clearing leaves only the mask's separators and blanks.
void TMyEdit::BlankCheckOutClick() { CheckDate->clear(); }
void TMyEdit::BlankPurchDateClick() { PurchDate->clear(); }

// Runs when the box loses focus, rewriting the price in the current number format.
void TMyEdit::ListPriceExit() { ListPrice->setText(toQ(rv::edit::reformatPrice(fromQ(ListPrice->text()), main_.formats()))); }
void TMyEdit::PurchPriceExit() { PurchPrice->setText(toQ(rv::edit::reformatPrice(fromQ(PurchPrice->text()), main_.formats()))); }
void TMyEdit::TitleExit() { SetCaptions(); }

// The selection window starts from the box's text, and the box changes only when the window is
// accepted.
void TMyEdit::selectOscar(rv::lists::SelectionKind kind, QLineEdit* target) {
    TMyOscarAward window(main_, kind, fromQ(target->text()), this);
    // The window's chosen entries come back joined into one text.
    if (window.exec() == QDialog::Accepted) target->setText(toQ(window.joinedText()));
}

void TMyEdit::SelectOscarAwardClick() { selectOscar(rv::lists::SelectionKind::OscarAwards, OscarAward); }
void TMyEdit::SelectOscarNomClick() { selectOscar(rv::lists::SelectionKind::OscarNominations, OscarNom); }
void TMyEdit::SelectMiscClick() { selectOscar(rv::lists::SelectionKind::Miscellaneous, Misc); }

void TMyEdit::clipboard(ClipboardOp op) {
    // The focused text box, or the edit of the focused drop-down box.
    QWidget* focused = QApplication::focusWidget();
    // Menu shortcuts act anywhere in the window, but only a widget inside this dialog is affected.
    if (!focused || !isAncestorOf(focused)) return;
    QLineEdit* e = textBoxOf(focused);
    // When the focused widget is a combo box's inner line edit, the combo box's own text box is
    // used.
    if (!e && qobject_cast<QComboBox*>(focused->parentWidget())) e = textBoxOf(focused->parentWidget());
    // Read-only boxes are left alone for all four operations, even Copy.
    if (!e || e->isReadOnly()) return;
    switch (op) {
        case ClipboardOp::Cut: e->cut(); break;
        case ClipboardOp::Copy: e->copy(); break;
        case ClipboardOp::Paste: e->paste(); break;
        case ClipboardOp::Delete:
            if (e->hasSelectedText()) e->del();  // Delete removes the selection without copying it
            break;
    }
}

// An empty function disables Print Record again.
void TMyEdit::setPrintHandler(std::function<void(const EditorRecord&)> handler) {
    printHandler_ = std::move(handler);
    MenuPrintRecord->setEnabled(static_cast<bool>(printHandler_));
}

// The printout shows the boxes as they are now, whether saved or not.
void TMyEdit::MenuPrintRecordClick() {
    if (printHandler_) printHandler_(boxes());
}

void TMyEdit::MenuHelpClick() {
    showHelp(this, helpkey::kInputWindow);
}

// ---- Keys and focus -------------------------------------------------------------------------

void TMyEdit::enterPressed(QObject* watched) {
    // A combo box's own line edit stands for the combo box.
    QWidget* w = qobject_cast<QWidget*>(watched);
    if (w && qobject_cast<QComboBox*>(w->parentWidget())) w = w->parentWidget();
    // Widgets outside the chain, such as buttons, match nothing; the key is still consumed by the
    // filter.
    for (std::size_t i = 0; i < chain_.size(); ++i) {
        if (chain_[i].box != w) continue;
        // The modulo wraps the last box back to the first; the tab switches to the next box's page
        // before it takes the focus.
        const ChainStep& next = chain_[(i + 1) % chain_.size()];
        MyTabbedNoteBook->setCurrentIndex(next.page);
        next.box->setFocus();
        return;
    }
}

bool TMyEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Both the main Return key and the keypad Enter key move along the chain.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            enterPressed(watched);
            return true;  // Enter never reaches a box or a button
        }
        // Shift+Escape and other modified Escapes pass through untouched.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            DoExit();  // as Exit: the question when data has changed
            return true;
        }
    } else if (event->type() == QEvent::ShortcutOverride) {
        // The boxes would keep Ctrl+E, Ctrl+D and the like for their own editing; the
        // window's menu shortcuts come first (Cut, Copy and Paste do the same either way).
        auto* key = static_cast<QKeyEvent*>(event);
        // The pressed keys as one sequence, to compare with each action's shortcut.
        const QKeySequence pressed(key->keyCombination());
        // Consuming the override stops the focused box from claiming the key, so Qt delivers it as
        // the action's shortcut. Disabled actions and the clipboard three are left to the box.
        for (QAction* a : actions())
            if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == pressed && a != MenuCut &&
                a != MenuCopy && a != MenuPaste)
                return true;
    } else if (event->type() == QEvent::FocusOut) {
        // Price boxes are reformatted on leaving. The boxes listed next refresh the feet through
        // TitleExit.
        if (watched == ListPrice)
            ListPriceExit();
        else if (watched == PurchPrice)
            PurchPriceExit();
        else if (watched == Title || watched == YearReleased || watched == Writer || watched == KeyWords ||
                 watched == Description || watched == OscarAward || watched == OscarNom || watched == Misc ||
                 watched == UserDef1 || watched == UserDef2)
            TitleExit();
    }
    // All other events take the dialog's normal handling.
    return QDialog::eventFilter(watched, event);
}

// ---- The main window's commands ---------------------------------------------------------------

TMyEdit* recordEditor(MainHost& main) { return main.widget()->findChild<TMyEdit*>(QStringLiteral("TMyEdit"), Qt::FindDirectChildrenOnly); }

namespace {

// Does nothing when no editor is installed. The mode is set before exec so showEvent sees it, and
// exec blocks until the editor closes.
void showEditor(MainHost& main, EditorMode mode) {
    TMyEdit* editor = recordEditor(main);
    if (!editor) return;
    main.setEditorMode(mode);
    editor->exec();
    // The count is refreshed after every close, whether the editor was accepted or not.
    main.DisplayCount();
}

}  // namespace

void DoAdd(MainHost& main) { showEditor(main, EditorMode::New); }
void DoEdit(MainHost& main) { showEditor(main, EditorMode::Edit); }
void DoCopy(MainHost& main) { showEditor(main, EditorMode::Copy); }

// Yes is the default answer here, unlike the editor's own questions.
void DoDelete(MainHost& main) {
    const Message question{toQ(rv::edit::kConfirmTitle), toQ(rv::edit::kDeleteRecordQuestion), Buttons::YesNo,
                           Answer::Yes, Icon::None};
    // The question is shown over the main window.
    const bool yes = prompt().ask(main.widget(), question) == Answer::Yes;
    // The count is shown afresh even when the table refuses the deletion.
    struct Recount {
        // The struct's destructor runs on every exit from this scope: after a No answer, after a
        // deletion and when deleteRecord throws.
        MainHost& main;
        ~Recount() { main.DisplayCount(); }
    } recount{main};
    if (yes) main.table().deleteRecord();
}

// Installs one editor per main window, found again by its object name as a direct child. A second
// call returns the existing editor and registers nothing.
TMyEdit* installRecordEditor(MainHost& main) {
    // The existing editor is returned as is, so its commands are not registered twice.
    if (TMyEdit* existing = recordEditor(main)) return existing;
    auto* editor = new TMyEdit(main);
    main.setDataLists(editor);
    // The commands capture main by reference, so the main host must outlive them.
    main.provideCommand(QStringLiteral("MenuAdd"), [&main] { DoAdd(main); });
    main.provideCommand(QStringLiteral("MenuEdit"), [&main] { DoEdit(main); });
    main.provideCommand(QStringLiteral("MenuCopy"), [&main] { DoCopy(main); });
    main.provideCommand(QStringLiteral("MenuDelete"), [&main] { DoDelete(main); });
    installListCommands(main, *editor);
    return editor;
}

}  // namespace rv::gui
