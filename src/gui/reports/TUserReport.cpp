/*
 * Four modal dialogs edit one report definition. TUserReport shows the definition's fields. On
 * Update it checks the line count, margins, name and titles, then appends the definition to the
 * store or overwrites it there; on Delete it removes it. From TUserReport, TRepLayout edits a
 * working copy of the report lines on a drawn grid and writes the copy back only on Ok. A click on
 * a grid cell opens TReportPart, which edits one item of one line and hands the whole line back.
 * TReportFonts writes font choices straight into the definition.
 */
#include "gui/reports/TUserReport.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/app/Settings.h"
#include "gui/common/Colors.h"
#include "gui/common/Prompt.h"
#include "gui/common/Text.h"
#include "gui/help/HelpKeywords.h"
#include "gui/reports/ReportSupport.h"

namespace rv::gui {

namespace rr = rv::reports;

namespace {

// Background value passed to paintBackground for the sunken caption panels.
constexpr int kTeal = 0x808000;

// Creates a named line edit; a maxLength of zero or less leaves Qt's default limit in place.
QLineEdit* edit(QWidget* parent, const char* name, int maxLength = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <class W>
W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Error icons get the error sound and every other icon the warning sound; the message offers only
// Ok.
void beepAndTell(QWidget* parent, const QString& title, const QString& text, Icon icon) {
    prompt().beep(icon == Icon::Error ? Sound::Error : Sound::Warning);
    prompt().ask(parent, Message{title, text, Buttons::Ok, Answer::Ok, icon});
}

// Builds a sunken panel holding one bold white label and returns that label through the reference.
// Callers set the label's text and, as TReportPart does, can add more widgets to the panel's
// layout.
QFrame* tealPanel(QWidget* parent, QLabel*& label, const char* name) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    paintBackground(panel, kTeal);
    auto* l = new QHBoxLayout(panel);
    l->setContentsMargins(6, 3, 6, 3);
    label = new QLabel(panel);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    paintText(label, rv::app::kWhite);
    l->addWidget(label);
    return panel;
}

}  // namespace

// ================================================================ TUserReport

TUserReport::TUserReport(rr::ReportDefinition& current, rr::ReportStore& store, bool isNew, int position,
                         rv::app::Settings& settings, double factor, QWidget* parent)
    : QDialog(parent), current_(current), store_(store), settings_(settings), factor_(factor), isNew_(isNew),
      position_(position) {
    setObjectName(QStringLiteral("TUserReport"));
    setWindowTitle(QStringLiteral("Report Definition"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setVerticalSpacing(2);
    auto* right = new QVBoxLayout;  // content and margins share the right column
    right->setSpacing(2);

    auto* nameBox = new QGroupBox(QStringLiteral("Report Name"), this);
    // The report name is limited to rr::kNameLength characters as it is typed.
    ReportName = edit(nameBox, "ReportName", int(rr::kNameLength));
    (new QVBoxLayout(nameBox))->addWidget(ReportName);
    grid->addWidget(nameBox, 0, 0);

    auto* widthBox = new QGroupBox(QStringLiteral("Report Width"), this);
    Chars90 = named(new QRadioButton(QStringLiteral("90 Chars"), widthBox), "Chars90");
    Chars120 = named(new QRadioButton(QStringLiteral("120 Chars"), widthBox), "Chars120");
    Chars150 = named(new QRadioButton(QStringLiteral("150 Chars"), widthBox), "Chars150");
    {
        auto* l = new QHBoxLayout(widthBox);
        // Each radio carries its width into the lambda. The lambda is connected to clicked, not
        // toggled, so checkWidthRadio checking a radio from code does not call widthClicked again.
        for (auto [radio, width] : {std::pair{Chars90, 90}, std::pair{Chars120, 120}, std::pair{Chars150, 150}}) {
            l->addWidget(radio);
            connect(radio, &QRadioButton::clicked, this, [this, w = width] { widthClicked(w); });
        }
    }
    grid->addWidget(widthBox, 0, 1);

    auto* fontBox = new QGroupBox(QStringLiteral("Report Fonts"), this);
    {
        auto* l = new QFormLayout(fontBox);
        TitleLineFont = edit(fontBox, "TitleLineFont");
        ColumnHeaderFont = edit(fontBox, "ColumnHeaderFont");
        RepBodyDataFont = edit(fontBox, "RepBodyDataFont");
        FootnoteFont = edit(fontBox, "FootnoteFont");
        l->addRow(QStringLiteral("Title Lines"), TitleLineFont);
        l->addRow(QStringLiteral("Column Headers"), ColumnHeaderFont);
        l->addRow(QStringLiteral("Report Body"), RepBodyDataFont);
        l->addRow(QStringLiteral("Footnotes"), FootnoteFont);
        // The font fields cannot be typed into; they change only through the Set Fonts dialog,
        // after which showFonts refreshes them.
        for (QLineEdit* e : {TitleLineFont, ColumnHeaderFont, RepBodyDataFont, FootnoteFont}) e->setReadOnly(true);
        SetFonts = named(new QPushButton(QStringLiteral("&Set Fonts"), fontBox), "SetFonts");
        l->addRow(QString(), SetFonts);
        // With autoDefault off, this button does not become the dialog's default when it takes
        // focus.
        SetFonts->setAutoDefault(false);
        connect(SetFonts, &QPushButton::clicked, this, &TUserReport::SetFontsClick);
    }
    grid->addWidget(fontBox, 1, 0);

    auto* contentBox = new QGroupBox(QStringLiteral("Report Content"), this);
    {
        auto* l = new QFormLayout(contentBox);
        // Two characters at most, in step with the 0 to 99 clamp in NumLinesExit.
        NumLines = edit(contentBox, "NumLines", 2);
        NumLines->setFixedWidth(40);
        l->addRow(QStringLiteral("Number of Lines"), NumLines);
        UseTotals = named(new QCheckBox(QStringLiteral("Use Totals"), contentBox), "UseTotals");
        l->addRow(UseTotals);
        SpecifyButton = named(new QPushButton(QStringLiteral("&Specify Report Content"), contentBox), "SpecifyButton");
        SpecifyButton->setAutoDefault(false);
        l->addRow(SpecifyButton);
        // Leaving the field normalises the count at once; the stricter check in NumLinesOk runs
        // only before Update or Specify.
        connect(NumLines, &QLineEdit::editingFinished, this, &TUserReport::NumLinesExit);
        connect(SpecifyButton, &QPushButton::clicked, this, &TUserReport::SpecifyButtonClick);
    }
    right->addWidget(contentBox);

    auto* titleBox = new QGroupBox(QStringLiteral("Report Titles"), this);
    {
        auto* l = new QVBoxLayout(titleBox);
        Title1 = edit(titleBox, "Title1", int(rr::kTitleLength));
        Title2 = edit(titleBox, "Title2", int(rr::kTitleLength));
        Title3 = edit(titleBox, "Title3", int(rr::kTitleLength));
        for (QLineEdit* e : {Title1, Title2, Title3}) l->addWidget(e);
    }
    grid->addWidget(titleBox, 2, 0, 1, 2);

    auto* miscBox = new QGroupBox(QStringLiteral("Miscellaneous"), this);
    {
        auto* l = new QGridLayout(miscBox);
        Level1Group = named(new QCheckBox(QStringLiteral("Group by Level 1 Sort"), miscBox), "Level1Group");
        Level2Group = named(new QCheckBox(QStringLiteral("Group by Level 2 Sort"), miscBox), "Level2Group");
        ColumnHeaders = named(new QCheckBox(QStringLiteral("Column Headers"), miscBox), "ColumnHeaders");
        DateOnPage = named(new QCheckBox(QStringLiteral("Date On Pages"), miscBox), "DateOnPage");
        HorzLines = named(new QCheckBox(QStringLiteral("Horizontal Lines"), miscBox), "HorzLines");
        PageNumbers = named(new QCheckBox(QStringLiteral("Page Numbers"), miscBox), "PageNumbers");
        VertLines = named(new QCheckBox(QStringLiteral("Vertical Lines"), miscBox), "VertLines");
        LandOrient = named(new QCheckBox(QStringLiteral("Print Landscape"), miscBox), "LandOrient");
        // i % 2 gives the row and i / 2 the column, so the eight boxes fill a two-row grid column
        // by column: Level1Group at (0,0), Level2Group at (1,0), ColumnHeaders at (0,1), and so
        // on.
        QCheckBox* boxes[] = {Level1Group, Level2Group, ColumnHeaders, DateOnPage, HorzLines, PageNumbers, VertLines, LandOrient};
        for (int i = 0; i < 8; ++i) l->addWidget(boxes[i], i % 2, i / 2);
        // Level 2 grouping can be changed only while level 1 is checked. Unchecking level 1
        // disables level 2 but leaves its check mark, and UpdateButtonClick reads that check mark
        // as it stands.
        connect(Level1Group, &QCheckBox::clicked, this, [this] {
            Level2Group->setEnabled(Level1Group->isChecked());
        });
    }
    grid->addWidget(miscBox, 3, 0, 1, 2);

    auto* marginBox = new QGroupBox(QStringLiteral("Margins (in inches)"), this);
    {
        auto* l = new QGridLayout(marginBox);
        // Each margin edit holds at most five characters.
        TopMargin = edit(marginBox, "TopMargin", 5);
        BottomMargin = edit(marginBox, "BottomMargin", 5);
        LeftMargin = edit(marginBox, "LeftMargin", 5);
        RightMargin = edit(marginBox, "RightMargin", 5);
        const std::pair<const char*, QLineEdit*> margins[] = {
            {"Top", TopMargin}, {"Bottom", BottomMargin}, {"Left", LeftMargin}, {"Right", RightMargin}};
        int i = 0;
        for (auto [caption, e] : margins) {
            // The same index arithmetic lays out caption and edit pairs two by two: Top and Bottom
            // on row 0, Left and Right on row 1, with each caption one column before its edit.
            l->addWidget(new QLabel(QString::fromLatin1(caption), marginBox), i / 2, (i % 2) * 2);
            l->addWidget(e, i / 2, (i % 2) * 2 + 1);
            ++i;
        }
        for (QLineEdit* e : {TopMargin, BottomMargin, LeftMargin, RightMargin}) {
            e->setFixedWidth(60);
            // Leaving any margin field runs NumLinesExit and so re-reads the line count; the
            // margins themselves are read only in UpdateButtonClick.
            connect(e, &QLineEdit::editingFinished, this, &TUserReport::NumLinesExit);
        }
    }
    right->addWidget(marginBox);
    grid->addLayout(right, 1, 1);

    auto* buttons = new QHBoxLayout;
    UpdateButton = named(new QPushButton(QStringLiteral("&Update"), this), "UpdateButton");
    CancelButton = named(new QPushButton(QStringLiteral("&Cancel"), this), "CancelButton");
    DeleteButton = named(new QPushButton(QStringLiteral("&Delete"), this), "DeleteButton");
    HelpButton = named(new QPushButton(QStringLiteral("&Help"), this), "HelpButton");
    // No bottom button becomes the default on focus, so Enter in a field does not trigger Update,
    // Delete or the others.
    for (QPushButton* b : {UpdateButton, CancelButton, DeleteButton, HelpButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 4, 0, 1, 2);
    connect(UpdateButton, &QPushButton::clicked, this, &TUserReport::UpdateButtonClick);
    // Cancel only rejects. Changes that earlier handlers already wrote into current_ stay in the
    // caller's definition: the name, line count, width, layout and fonts.
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(DeleteButton, &QPushButton::clicked, this, &TUserReport::DeleteButtonClick);
    // Help does nothing until setHelp supplies a callback.
    connect(HelpButton, &QPushButton::clicked, this, [this] {
        if (help_) help_(QString::fromLatin1(helpkey::kUserDefinedReports));
    });
    connect(ReportName, &QLineEdit::editingFinished, this, &TUserReport::ReportNameExit);

    // Runs after every group box exists, tightening each box's own layout in one pass.
    for (QGroupBox* box : findChildren<QGroupBox*>())
        if (box->layout()) {
            box->layout()->setContentsMargins(6, 2, 6, 2);
            box->layout()->setSpacing(2);
        }
    // FormShow touches nearly every widget, so it must come after all of them are created.
    FormShow();
}

// Copies current_ into the widgets, colours and places the dialog, and records openingName_.
// ReportNameExit and UpdateButtonClick compare the name against openingName_ to detect a rename.
void TUserReport::FormShow() {
    const rr::ReportDefinition& d = current_;
    ReportName->setText(toQ(d.name));
    checkWidthRadio(d.charsPerLine);
    showFonts();
    NumLines->setText(QString::number(d.lineCount));
    UseTotals->setChecked(d.useTotals);
    Title1->setText(toQ(d.titles[0]));
    Title2->setText(toQ(d.titles[1]));
    Title3->setText(toQ(d.titles[2]));
    Level1Group->setChecked(d.groupLevel1);
    // Level 2 shows as checked only when level 1 is too. A stored level-2 flag without level 1
    // therefore appears unchecked, and Update stores that unchecked state.
    Level2Group->setChecked(d.groupLevel1 && d.groupLevel2);
    Level2Group->setEnabled(d.groupLevel1);
    ColumnHeaders->setChecked(d.columnHeaders);
    DateOnPage->setChecked(d.dateOnPages);
    HorzLines->setChecked(d.horizontalLines);
    PageNumbers->setChecked(d.pageNumbers);
    VertLines->setChecked(d.verticalLines);
    LandOrient->setChecked(d.landscape);
    TopMargin->setText(toQ(rr::marginText(d.topMargin)));
    BottomMargin->setText(toQ(rr::marginText(d.bottomMargin)));
    LeftMargin->setText(toQ(rr::marginText(d.leftMargin)));
    RightMargin->setText(toQ(rr::marginText(d.rightMargin)));
    // The column-header and line boxes follow rr::lineOptionsEnabled for the stored line count.
    for (QCheckBox* b : {ColumnHeaders, HorzLines, VertLines}) b->setEnabled(rr::lineOptionsEnabled(d.lineCount));
    // Delete is offered only when editing a definition that is already in the store.
    DeleteButton->setEnabled(!isNew_);
    HelpButton->setEnabled(static_cast<bool>(help_));
    openingName_ = d.name;
    reports::paintReportColors(this, settings_);
    reports::place(this, settings_, factor_);
    ReportName->setFocus();
}

void TUserReport::setHelp(std::function<void(const QString&)> help) {
    help_ = std::move(help);
    HelpButton->setEnabled(static_cast<bool>(help_));
}

// Returns 90 when neither 150 nor 120 is checked.
int TUserReport::checkedWidth() const { return Chars150->isChecked() ? 150 : Chars120->isChecked() ? 120 : 90; }

// Any width other than 150 or 120 checks the 90 radio; a stored width of 100 would show as 90
// Chars.
void TUserReport::checkWidthRadio(int width) {
    (width == 150 ? Chars150 : width == 120 ? Chars120 : Chars90)->setChecked(true);
}

void TUserReport::showFonts() {
    TitleLineFont->setText(toQ(rr::fontText(current_.font(rr::TitleFont))));
    ColumnHeaderFont->setText(toQ(rr::fontText(current_.font(rr::HeaderFont))));
    RepBodyDataFont->setText(toQ(rr::fontText(current_.font(rr::BodyFont))));
    FootnoteFont->setText(toQ(rr::fontText(current_.font(rr::FootnoteFont))));
}

// A new report is left alone here; its name is taken on Update. For an existing report the
// trimmed, cut name goes into current_, and Delete stays enabled only while that name equals
// openingName_.
void TUserReport::ReportNameExit() {
    if (isNew_) return;
    current_.name = rr::trimCut(fromQ(ReportName->text()), rr::kNameLength);
    DeleteButton->setEnabled(current_.name == openingName_);
}

// Lenient read on leaving the field. The field shows looseLineCount's result clamped to 0..99,
// while current_ receives that value further capped at rr::kMaxRecordLines. The field can
// therefore show more lines than current_ holds until NumLinesOk runs.
void TUserReport::NumLinesExit() {
    const int lines = std::clamp(rr::looseLineCount(fromQ(NumLines->text())), 0, 99);
    current_.lineCount = static_cast<std::int16_t>(std::min(lines, rr::kMaxRecordLines));
    NumLines->setText(QString::number(lines));
    // The enabled state uses the displayed count, not the capped one stored in current_.
    for (QCheckBox* b : {ColumnHeaders, HorzLines, VertLines}) b->setEnabled(rr::lineOptionsEnabled(lines));
}

// Strict check used before Update and before Specify. A count that checkedLineCount rejects brings
// a warning, returns focus to the field and returns false so the caller stops. An accepted count
// is stored in current_ and written back to the field.
bool TUserReport::NumLinesOk() {
    const auto lines = rr::checkedLineCount(fromQ(NumLines->text()));
    if (!lines) {
        beepAndTell(this, QStringLiteral("Notice"), toQ(rr::kNumLinesMessage), Icon::Warning);
        NumLines->setFocus();
        return false;
    }
    current_.lineCount = static_cast<std::int16_t>(*lines);
    NumLines->setText(QString::number(*lines));
    return true;
}

// rr::widthChange says what moving from the stored width to the clicked one involves: nothing, a
// yes/no question, a notice, or a question followed by a notice.
void TUserReport::widthClicked(int to) {
    const int from = current_.charsPerLine;
    const rr::WidthChange change = rr::widthChange(from, to);
    if (change.nothing) return;
    if (!change.question.empty()) {
        prompt().beep(Sound::Error);
        // No is the default; any answer but Yes re-checks the radio for the old width and leaves
        // current_ untouched.
        if (prompt().ask(this, Message{QStringLiteral("Warning"), toQ(change.question), Buttons::YesNo, Answer::No,
                                       Icon::Error}) != Answer::Yes) {
            checkWidthRadio(from);
            return;
        }
    }
    // The width goes into current_ before any notice is shown. The font fields are then refreshed
    // from current_ whether or not a notice appeared.
    rr::applyWidth(current_, to);
    if (!change.notice.empty()) beepAndTell(this, QStringLiteral("Notice"), toQ(change.notice), Icon::Warning);
    showFonts();
}

// The checks run in order: line count, margins, name, then the three titles. Any failure returns
// with the dialog open, and only the line count from NumLinesOk has been stored by then. After all
// checks pass, applyForm copies the form into current_ and the store is written.
void TUserReport::UpdateButtonClick() {
    if (!NumLinesOk()) return;
    rr::DesignerForm form;
    form.lineCount = current_.lineCount;
    // Margins that are no number, negative, or leave nothing of the page are refused here
    // rather than stored and printed off the page.
    std::array<QLineEdit*, 4> marginEdits{TopMargin, BottomMargin, LeftMargin, RightMargin};
    std::array<std::string, 4> marginTexts;
    for (std::size_t i = 0; i < 4; ++i) marginTexts[i] = fromQ(marginEdits[i]->text());
    // The paper size comes from the locale and is oriented by the Landscape box as it is now, not
    // as stored.
    const rr::PageSize page = rr::oriented(rr::localePaperSize(), LandOrient->isChecked());
    if (const auto problem = rr::readMargins(marginTexts, page, form.margins)) {
        beepAndTell(this, QStringLiteral("Error"), toQ(problem->message), Icon::Warning);
        // readMargins names the failing margin by index in Top, Bottom, Left, Right order, the
        // same order as marginEdits, so focus lands on the matching edit.
        marginEdits[static_cast<std::size_t>(problem->margin)]->setFocus();
        return;
    }
    // An empty result from storable ends the update and leaves the dialog open; each title below
    // is handled the same way.
    const auto name = storable(this, ReportName->text());
    if (!name) return;
    form.name = *name;
    QLineEdit* titles[] = {Title1, Title2, Title3};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto t = storable(this, titles[i]->text());
        if (!t) return;
        form.titles[i] = *t;
    }
    form.width = checkedWidth();
    form.columnHeaders = ColumnHeaders->isChecked();
    form.pageNumbers = PageNumbers->isChecked();
    form.landscape = LandOrient->isChecked();
    form.dateOnPages = DateOnPage->isChecked();
    form.useTotals = UseTotals->isChecked();
    form.verticalLines = VertLines->isChecked();
    form.horizontalLines = HorzLines->isChecked();
    form.groupLevel1 = Level1Group->isChecked();
    form.groupLevel2 = Level2Group->isChecked();
    rr::applyForm(current_, form);

    // This applies when an existing report's name has changed. Yes saves it as a new entry and
    // leaves the old one in place; No overwrites the old position under the new name; Cancel
    // stops. isNew_ stays set after Yes, so a retry after a store error also appends.
    if (!isNew_ && current_.name != openingName_) {
        prompt().beep(Sound::Error);
        const Answer a = prompt().ask(this, Message{QStringLiteral("Warning"), toQ(rr::kRenameQuestion),
                                                    Buttons::YesNoCancel, Answer::Yes, Icon::Error});
        if (a == Answer::Cancel) return;
        if (a == Answer::Yes) isNew_ = true;
    }
    // A store exception is shown and the dialog stays open; saved_ is set only when the write
    // succeeds.
    try {
        if (isNew_) {
            // The position returned by append is what saved_ records.
            saved_ = store_.append(current_);
        } else {
            store_.overwrite(position_, current_);
            saved_ = position_;
        }
    } catch (const std::exception& e) {
        prompt().error(this, toQ(e.what()));
        return;
    }
    accept();
}

// Asks with No as the default. Only on Yes is the entry at position_ removed, and remove's result
// is kept in deleted_.
void TUserReport::DeleteButtonClick() {
    prompt().beep(Sound::Question);
    if (prompt().ask(this, Message{QStringLiteral("Warning"), toQ(rr::kDeleteQuestion), Buttons::YesNo, Answer::No,
                                   Icon::Question}) != Answer::Yes)
        return;
    try {
        deleted_ = store_.remove(position_);
    } catch (const std::exception& e) {
        prompt().error(this, toQ(e.what()));
        return;
    }
    accept();
}

// The layout dialog gets the Use Totals box and the checked radio as they are now, not the values
// stored in current_. The line count, though, must first pass NumLinesOk, which stores it.
void TUserReport::SpecifyButtonClick() {
    if (!NumLinesOk()) return;
    TRepLayout layout(current_, UseTotals->isChecked(), checkedWidth(), settings_, factor_, this);
    layout.exec();
}

// The font dialog writes into current_ directly, so the fields are refreshed however it was
// closed.
void TUserReport::SetFontsClick() {
    TReportFonts fonts(current_, settings_, factor_, this);
    fonts.exec();
    showFonts();
}

// ================================================================ TRepLayout

namespace {
// Unscaled pixel geometry measured from the top of the layout dialog. Everything drawn or
// hit-tested is shifted up by kAreaTop and multiplied by factor_. Body rows start at kFirstRow and
// are kRowHeight apart; the totals row spans kTotalsTop to kTotalsBottom, and cells run from kLeft
// to kRight.
constexpr int kLeft = 4, kRight = 629, kFirstRow = 75, kRowHeight = 20, kTotalsTop = 355, kTotalsBottom = 376;
// The note and the name panel stand above the drawing area, in the dialog's first 45 pixels.
constexpr int kAreaTop = 45;
// 380 - 45 gives 335 unscaled pixels of drawing height.
constexpr int kAreaHeight = 380 - kAreaTop;
}  // namespace

// Drawing surface of TRepLayout. It paints the cells of each body line and of the totals row. A
// left-button press and release on the same cell becomes a call to TRepLayout::editAt.
class LayoutArea : public QWidget {
public:
    explicit LayoutArea(TRepLayout& layout) : QWidget(&layout), layout_(layout) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QFont font(QStringLiteral("Arial"));
        // The text size follows the screen factor: 8 points at factor 1.0, 12 at 1.5.
        font.setPointSizeF(8 * layout_.factor_);
        p.setFont(font);
        const auto& d = layout_.copy_;
        // Cell x-positions from rowCells are already scaled, and the height comes from rowRect.
        // Text is chopped one character at a time until it fits one pixel in from the left and two
        // from the right. It is then aligned by kind: fields left in black, labels right in red,
        // fillers centred in green.
        auto drawRow = [&](int line) {
            for (const rr::LayoutCell& cell : layout_.rowCells(line)) {
                const QRect row = layout_.rowRect(line);
                const QRect r(int(cell.left), row.top(), int(cell.right - cell.left), row.height());
                p.setPen(Qt::black);
                p.setBrush(Qt::white);
                p.drawRect(r);
                const QRect inner = r.adjusted(1, 0, -2, 0);
                QString cut = toQ(cell.text);
                while (!cut.isEmpty() && p.fontMetrics().horizontalAdvance(cut) > inner.width()) cut.chop(1);
                switch (cell.kind) {
                    case rr::CellKind::Field:
                        p.setPen(Qt::black);
                        p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, cut);
                        break;
                    case rr::CellKind::Label:
                        p.setPen(Qt::red);
                        p.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, cut);
                        break;
                    case rr::CellKind::Filler:
                        p.setPen(QColor(0, 128, 0));
                        p.drawText(inner, Qt::AlignHCenter | Qt::AlignVCenter, cut);
                        break;
                }
            }
        };
        const double f = layout_.factor_;
        p.setPen(Qt::black);
        if (d.lineCount > 0) {
            // Each caption sits 6 unscaled pixels above its row. At factor 1.0 the "Report Body"
            // baseline is at y = 75 - 45 - 6 = 24, and "Report Totals" at 355 - 45 - 6 = 304.
            p.drawText(QPointF(kLeft * f, (kFirstRow - kAreaTop - 6) * f), QStringLiteral("Report Body"));
            for (int i = 0; i < d.lineCount; ++i) drawRow(i);
        }
        if (layout_.useTotals_) {
            p.setPen(Qt::black);
            p.drawText(QPointF(kLeft * f, (kTotalsTop - kAreaTop - 6) * f), QStringLiteral("Report Totals"));
            drawRow(-1);
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        // The press is remembered as (line, item). Presses of any other button store (-2, -1),
        // which the release check never accepts.
        pressed_ = e->button() == Qt::LeftButton ? hit(e->position().toPoint()) : std::pair{-2, -1};
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        const auto released = hit(e->position().toPoint());
        // An edit opens only when the release lands on the same line and item as the press, and on
        // a real cell (item >= 0). editAt then repeats the search at the release point.
        if (released.second >= 0 && released == pressed_) layout_.editAt(e->position().toPoint());
        pressed_ = {-2, -1};
    }

private:
    // Line -1 is the totals row and is tried only when totals are used. The first cell whose
    // half-open x-range [left, right) holds the point is returned; otherwise (-2, -1).
    std::pair<int, int> hit(const QPoint& point) const {
        const int lines = layout_.copy_.lineCount;
        for (int line = -1; line < lines; ++line) {
            if (line == -1 && !layout_.useTotals_) continue;
            if (!layout_.rowRect(line).contains(point)) continue;
            for (const rr::LayoutCell& cell : layout_.rowCells(line))
                if (point.x() >= cell.left && point.x() < cell.right) return {line, cell.item};
        }
        return {-2, -1};
    }
    TRepLayout& layout_;
    std::pair<int, int> pressed_{-2, -1};
};

// All edits go to copy_, and they reach the caller's definition only when Ok assigns copy_ to
// current_.
TRepLayout::TRepLayout(rr::ReportDefinition& current, bool useTotals, int width, const rv::app::Settings& settings,
                       double factor, QWidget* parent)
    : QDialog(parent), current_(current), copy_(current), settings_(settings), useTotals_(useTotals), width_(width),
      factor_(factor) {
    setObjectName(QStringLiteral("TRepLayout"));
    setWindowTitle(QStringLiteral("Specify Report Layout"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* note = new QLabel(QStringLiteral("Using the left mouse button, click on the area where you would like to add "
                                           "or change the report layout."), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addWidget(tealPanel(this, NamePanelLabel, "NamePanel"));
    // At most the first 38 characters of the name are shown in the panel.
    NamePanelLabel->setText(QStringLiteral("Report: ") + toQ(copy_.name.substr(0, 38)));
    Area = new LayoutArea(*this);
    Area->setObjectName(QStringLiteral("Area"));
    // The area is (629 + 4) × factor wide and 335 × factor tall; at factor 1.5 that is 949 by 502
    // after truncation.
    Area->setFixedSize(int((kRight + 4) * factor), int(kAreaHeight * factor));
    layout->addWidget(Area);
    auto* buttons = new QHBoxLayout;
    OkButton = named(new QPushButton(QStringLiteral("&Ok"), this), "OkButton");
    CancelButton = named(new QPushButton(QStringLiteral("&Cancel"), this), "CancelButton");
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, [this] {
        current_ = copy_;
        accept();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    reports::paintReportColors(this, settings_);
    reports::place(this, settings_, 1.0);  // the drawing area is already scaled
}

QRect TRepLayout::rowRect(int line) const {
    const double f = factor_;
    if (line < 0) return QRect(int(kLeft * f), int((kTotalsTop - kAreaTop) * f), int((kRight - kLeft) * f), int((kTotalsBottom - kTotalsTop) * f));
    return QRect(int(kLeft * f), int((kFirstRow - kAreaTop + line * kRowHeight) * f), int((kRight - kLeft) * f), int(kRowHeight * f));
}

// Line -1 lays out copy_.totals and any other line lays out copy_.lines[line], between the scaled
// left and right limits. Field display names are looked up by number in settings_.displayNames.
std::vector<rr::LayoutCell> TRepLayout::rowCells(int line) const {
    const rr::ReportLine& l = line < 0 ? copy_.totals : copy_.lines[static_cast<std::size_t>(line)];
    return rr::layoutCells(l, line < 0, width_, kLeft * factor_, kRight * factor_,
                           [this](int n) { return settings_.displayNames[n]; });
}

// Finds the cell under the point the same way hit does and opens TReportPart on it. On Ok the
// whole line in copy_ is replaced and the area repainted. Returns true whenever a cell was found,
// even if the part dialog was cancelled.
bool TRepLayout::editAt(const QPoint& point) {
    for (int line = -1; line < copy_.lineCount; ++line) {
        if (line == -1 && !useTotals_) continue;
        if (!rowRect(line).contains(point)) continue;
        for (const rr::LayoutCell& cell : rowCells(line)) {
            if (point.x() < cell.left || point.x() >= cell.right) continue;
            rr::ReportLine& l = line < 0 ? copy_.totals : copy_.lines[static_cast<std::size_t>(line)];
            TReportPart part(l, line < 0 ? 0 : line + 1, cell.item, width_, settings_, factor_, this);
            if (part.exec() == QDialog::Accepted) {
                l = part.line();
                Area->update();
            }
            return true;
        }
    }
    return false;
}

// ================================================================ TReportPart

TReportPart::TReportPart(const rr::ReportLine& line, int lineNumber, int item, int width,
                         const rv::app::Settings& settings, double factor, QWidget* parent)
    : QDialog(parent), line_(line), item_(item), totals_(lineNumber == 0), width_(width) {
    setObjectName(QStringLiteral("TReportPart"));
    setWindowTitle(QStringLiteral("Select Report Part"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QGridLayout(this);
    QLabel* panelCaption = nullptr;
    auto* panel = tealPanel(this, panelCaption, "SelectedPanel");
    panelCaption->setText(QStringLiteral("Selected Part"));
    PartLabel = new QLabel(panel);
    PartLabel->setObjectName(QStringLiteral("PartLabel"));
    paintText(PartLabel, 0x00FFFF);
    panel->layout()->addWidget(PartLabel);
    // partName receives the 1-based item number, e.g. item 0 is shown as part 1.
    PartLabel->setText(toQ(rr::partName(lineNumber, item + 1, totals_)));
    layout->addWidget(panel, 0, 0, 1, 2);

    auto* typeBox = new QGroupBox(QStringLiteral("Type"), this);
    RadioFiller = named(new QRadioButton(QStringLiteral("Filler (empty space)"), typeBox), "RadioFiller");
    RadioLabel = named(new QRadioButton(QStringLiteral("Label (constant value)"), typeBox), "RadioLabel");
    RadioField = named(new QRadioButton(QStringLiteral("Field (database value)"), typeBox), "RadioField");
    {
        auto* l = new QVBoxLayout(typeBox);
        for (QRadioButton* r : {RadioFiller, RadioLabel, RadioField}) {
            l->addWidget(r);
            // toggled fires for the radio going off and for the one coming on, so typeChanged can
            // run twice per switch; it only sets enabled states.
            connect(r, &QRadioButton::toggled, this, &TReportPart::typeChanged);
        }
    }
    layout->addWidget(typeBox, 1, 0);
    auto* fieldsBox = new QGroupBox(QStringLiteral("Fields"), this);
    FieldList = named(new QListWidget(fieldsBox), "FieldList");
    (new QVBoxLayout(fieldsBox))->addWidget(FieldList);
    layout->addWidget(fieldsBox, 1, 1, 3, 1);
    auto* widthBox = new QGroupBox(QStringLiteral("Width"), this);
    FieldWidth = edit(widthBox, "FieldWidth", 3);
    (new QVBoxLayout(widthBox))->addWidget(FieldWidth);
    layout->addWidget(widthBox, 2, 0);
    auto* labelBox = new QGroupBox(QStringLiteral("Label Name"), this);
    LabelName = edit(labelBox, "LabelName", int(rr::kLabelLength));
    (new QVBoxLayout(labelBox))->addWidget(LabelName);
    layout->addWidget(labelBox, 3, 0);
    auto* buttons = new QHBoxLayout;
    OkButton = named(new QPushButton(QStringLiteral("&Ok"), this), "OkButton");
    CancelButton = named(new QPushButton(QStringLiteral("&Cancel"), this), "CancelButton");
    OkButton->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons, 4, 0, 1, 2);
    connect(OkButton, &QPushButton::clicked, this, &TReportPart::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // FormShow.
    const auto displayName = [&settings](int n) { return settings.displayNames[n]; };
    // The list is filled before the item is examined, so a field item's row can be selected by
    // partListIndex.
    for (const std::string& name : rr::partFieldList(totals_, displayName)) FieldList->addItem(toQ(name));
    const rr::ReportItem& it = line_[static_cast<std::size_t>(item)];
    // The item is a label, a filler or otherwise a field. Only a label fills LabelName, and only a
    // field selects a list row.
    if (it.isLabel()) {
        RadioLabel->setChecked(true);
        LabelName->setText(toQ(it.label));
    } else if (it.isFiller()) {
        RadioFiller->setChecked(true);
    } else {
        RadioField->setChecked(true);
        LabelName->clear();
        FieldList->setCurrentRow(rr::partListIndex(it, totals_, displayName));
    }
    typeChanged();
    FieldWidth->setText(QString::number(it.width));
    reports::paintReportColors(this, settings);
    reports::place(this, settings, factor);
}

// The field list is enabled only for Field and the label edit only for Label; Filler disables
// both.
void TReportPart::typeChanged() {
    FieldList->setEnabled(RadioField->isChecked());
    LabelName->setEnabled(RadioLabel->isChecked());
}

// Gathers the type, raw width text, label and selected list row into a PartChoice. rr::applyPart
// checks it and applies it to a copy of the line, so line_ changes only when applyPart reports no
// problem.
void TReportPart::OkButtonClick() {
    rr::PartChoice choice;
    choice.type = RadioField->isChecked() ? rr::PartType::Field
                  : RadioLabel->isChecked() ? rr::PartType::Label
                                            : rr::PartType::Filler;
    choice.width = fromQ(FieldWidth->text());
    // LabelName passes through storable for every type, even while the edit is disabled.
    const auto label = storable(this, LabelName->text());
    if (!label) return;
    choice.label = *label;
    // -1 when there is no current item or it is not selected, so a row that is current but
    // unselected counts as no field chosen.
    choice.listIndex = FieldList->currentItem() && FieldList->currentItem()->isSelected() ? FieldList->currentRow() : -1;
    rr::ReportLine line = line_;
    if (const auto problem = rr::applyPart(line, item_, totals_, width_, choice)) {
        prompt().ask(this, Message{QStringLiteral("Error"), toQ(*problem), Buttons::Ok, Answer::Ok, Icon::Warning});
        (*problem == rr::kInvalidWidthMessage ? static_cast<QWidget*>(FieldWidth) : FieldList)->setFocus();
        return;
    }
    line_ = line;
    accept();
}

// ================================================================ TReportFonts

TReportFonts::TReportFonts(rr::ReportDefinition& current, const rv::app::Settings& settings, double factor, QWidget* parent)
    : QDialog(parent), current_(current) {
    setObjectName(QStringLiteral("TReportFonts"));
    setWindowTitle(QStringLiteral("Report Fonts"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    // Builds one titled row with a read-only edit and a New Font button named after the edit plus
    // "Button". A click on the button passes that row's kind to NewFontClick.
    auto group = [this, layout](const QString& title, QLineEdit*& e, QPushButton*& b, const char* name, rr::FontKind kind) {
        auto* box = new QGroupBox(title, this);
        auto* l = new QHBoxLayout(box);
        e = edit(box, name);
        e->setReadOnly(true);
        e->setMinimumWidth(200);
        b = new QPushButton(QStringLiteral("New Font"), box);
        b->setObjectName(QString::fromLatin1(name) + QStringLiteral("Button"));
        b->setAutoDefault(false);
        l->addWidget(e);
        l->addWidget(b);
        layout->addWidget(box);
        connect(b, &QPushButton::clicked, this, [this, kind] { NewFontClick(kind); });
    };
    group(QStringLiteral("Titles Font"), TitleFont, TitleButton, "TitleFont", rr::TitleFont);
    group(QStringLiteral("Column Header Font"), HeaderFont, HeaderButton, "HeaderFont", rr::HeaderFont);
    group(QStringLiteral("Report Body Font"), BodyFont, BodyButton, "BodyFont", rr::BodyFont);
    group(QStringLiteral("Footnote Font"), NoteFont, NoteButton, "NoteFont", rr::FootnoteFont);
    OkButton = named(new QPushButton(QStringLiteral("&Ok"), this), "OkButton");
    layout->addWidget(OkButton, 0, Qt::AlignRight);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    showFonts();
    reports::paintReportColors(this, settings);
    reports::place(this, settings, factor);
}

void TReportFonts::showFonts() {
    TitleFont->setText(toQ(rr::fontText(current_.font(rr::TitleFont))));
    HeaderFont->setText(toQ(rr::fontText(current_.font(rr::HeaderFont))));
    BodyFont->setText(toQ(rr::fontText(current_.font(rr::BodyFont))));
    NoteFont->setText(toQ(rr::fontText(current_.font(rr::FootnoteFont))));
}

void TReportFonts::NewFontClick(rr::FontKind kind) {
    // kind indexes current_.fonts directly, so each FontKind value must be a valid position in
    // that array.
    rr::ReportFontSpec& spec = current_.fonts[static_cast<std::size_t>(kind)];
    QFont initial(toQ(spec.name));
    // The size offered to the chooser is clamped to kMinFontSize..kMaxFontSize, so a stored size
    // outside that range opens at the nearest limit.
    initial.setPointSize(std::clamp<int>(spec.size, rr::kMinFontSize, rr::kMaxFontSize));
    initial.setBold(spec.bold);
    initial.setItalic(spec.italic);
    initial.setUnderline(spec.underline);
    initial.setStrikeOut(spec.strikeout);
    const auto chosen = prompt().chooseFont(this, initial);
    // A cancelled chooser leaves the stored font unchanged.
    if (!chosen) return;
    // The family name is cut to rr::kFontNameLength characters.
    spec.name = fromQ(chosen->family()).substr(0, rr::kFontNameLength);
    // The font dialog offers 6 to 16 points; a size typed outside is brought into that range.
    spec.size = static_cast<std::int16_t>(std::clamp(chosen->pointSize(), rr::kMinFontSize, rr::kMaxFontSize));
    spec.bold = chosen->bold();
    spec.italic = chosen->italic();
    spec.underline = chosen->underline();
    spec.strikeout = chosen->strikeOut();
    showFonts();
}

}  // namespace rv::gui
