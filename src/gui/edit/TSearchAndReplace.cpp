/*
 * Builds the Search and Replace dialog at its design size and, on first show, places it, colours
 * it and fills the field list. Choosing a field sets both typing boxes to a date mask or a length
 * limit. Start checks the two texts and hands a request to the core's runSearchAndReplace. A
 * Feedback object passes the run's questions, counter reports, busy state and table reopenings
 * back to this window. The three counters live in counters_ and are painted by CounterPanel
 * through callbacks, at a throttled rate set by drawCounters. The run's status then picks the
 * message, where focus goes, and whether the dialog closes.
 */
#include "gui/edit/TSearchAndReplace.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "core/app/Session.h"
#include "core/db/FieldCatalog.h"
#include "gui/common/Colors.h"
#include "gui/common/MainHost.h"
#include "gui/common/Messages.h"
#include "gui/common/Prompt.h"
#include "gui/common/Text.h"
#include "gui/common/TypingBox.h"

namespace rv::gui {

namespace {

using rv::edit::ReplaceBox;
using rv::edit::ReplaceKind;
using rv::edit::ReplaceRun;

// The window's client area as designed, before scaling.
constexpr int kDesignWidth = 390;
constexpr int kDesignHeight = 263;
// Where the counters are drawn, in the window's design coordinates (left of each number,
// top of all three).
constexpr int kCounterLeft[3] = {70, 190, 310};
constexpr int kCounterTop = 225;
// Counters are redrawn at most this often while records go by (every change of found or
// changed before a question, and the final values, are drawn at once).
constexpr qint64 kDrawInterval = 40;

// Sets the size in pixels rather than points, so text keeps its size against the pixel geometry
// used throughout the dialog.
QFont arial(int pixels, bool bold = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The frame under the three headings; the counters are painted on it at their window
// positions.
class CounterPanel : public QFrame {
public:
    // Takes callbacks instead of values, so every paint reads the window's current counters and
    // scale.
    CounterPanel(TSearchAndReplace* window, std::function<QStringList()> texts, std::function<double()> factor)
        : QFrame(window), texts_(std::move(texts)), factor_(std::move(factor)) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        QFrame::paintEvent(event);
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QStringList texts = texts_();
        const double f = factor_();
        for (int i = 0; i < 3 && i < texts.size(); ++i) {
            // Maps window design coordinates into panel coordinates. At factor 1, with the panel
            // at (8,196), the first counter lands at (62,29) inside the panel. At factor 1.5 it is
            // placed at window (105,338) before the panel's position is subtracted.
            const QPoint at = QPoint(qRound(kCounterLeft[i] * f), qRound(kCounterTop * f)) - pos();
            painter.drawText(QRect(at, QSize(width(), height())), Qt::AlignLeft | Qt::AlignTop, texts[i]);
        }
    }

private:
    std::function<QStringList()> texts_;
    std::function<double()> factor_;
};

// Keeps the override cursor balanced: on and off do nothing when repeated, and the destructor
// restores the cursor if a run leaves it set.
class Hourglass {
public:
    void on() {
        if (on_) return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        on_ = true;
    }
    void off() {
        if (!on_) return;
        QApplication::restoreOverrideCursor();
        on_ = false;
    }
    ~Hourglass() { off(); }

private:
    bool on_ = false;
};

}  // namespace

// The run's questions, counters, cursor and viewer refreshes, on this window.
class TSearchAndReplace::Feedback : public rv::edit::ReplaceFeedback {
public:
    explicit Feedback(TSearchAndReplace& window) : window_(window) {}

    // Forces a draw first, so the question is asked with current numbers on screen; Yes is the
    // default answer.
    bool confirm(const std::string& question) override {
        window_.drawCounters(true);
        return prompt().yes(&window_, QStringLiteral("Confirm"), toQ(question), Answer::Yes);
    }
    void counters(const rv::edit::ReplaceCounters& counters) override {
        // Forces a draw when the found count moves or on the first report (processed 0). For
        // example, found going from 3 to 4 draws at once, while processed going from 120 to 121
        // waits out the interval.
        const bool changed = counters.found != window_.counters_.found || counters.processed == 0;
        window_.counters_ = counters;
        window_.drawCounters(changed);
    }
    void busy(bool on) override {
        if (on)
            hourglass_.on();
        else
            hourglass_.off();
    }
    // The run reopened the table, so the main window's viewer options are applied again.
    void tableReopened() override { window_.main_.SetViewerOptions(); }

private:
    TSearchAndReplace& window_;
    Hourglass hourglass_;
};

// Without a parent the dialog is owned by the main window's widget. All geometry below is in
// design coordinates.
TSearchAndReplace::TSearchAndReplace(MainHost& main, QWidget* parent)
    : QDialog(parent ? parent : main.widget()), main_(main) {
    setObjectName(QStringLiteral("TSearchAndReplace"));
    setWindowTitle(QStringLiteral("Search and Replace"));
    setFixedSize(kDesignWidth, kDesignHeight);
    setFont(arial(17));

    // Creates the label and stores it through the member reference, so each control stays
    // reachable by its name.
    const auto label = [this](QLabel*& member, const char* name, const QString& caption, QRect geometry) {
        member = new QLabel(caption, this);
        member->setObjectName(QString::fromLatin1(name));
        member->setGeometry(geometry);
    };
    label(FieldLabel, "FieldLabel", QStringLiteral("Field "), QRect(16, 18, 150, 21));
    FieldBox = new QComboBox(this);
    FieldBox->setObjectName(QStringLiteral("FieldBox"));
    FieldBox->setFont(arial(15));
    FieldBox->setMaxVisibleItems(15);
    FieldBox->setGeometry(168, 14, 206, 27);
    FieldLabel->setBuddy(FieldBox);

    // A caption and its typing box, the caption's buddy, on one row.
    const auto textRow = [this, &label](QLabel*& caption, const char* captionName, const QString& text,
                                        QLineEdit*& box, const char* boxName, int top) {
        label(caption, captionName, text, QRect(16, top + 4, 150, 21));
        box = new TypingBox(this);
        box->setObjectName(QString::fromLatin1(boxName));
        box->setGeometry(168, top, 206, 27);
        caption->setBuddy(box);
    };
    textRow(SearchLabel, "SearchLabel", QStringLiteral("Text To Search For"), SearchText, "SearchText", 52);
    textRow(ReplaceLabel, "ReplaceLabel", QStringLiteral("Replacement Text"), ReplaceText, "ReplaceText", 90);

    ConfirmBox = new QCheckBox(QStringLiteral("Confirm Before Replacing"), this);
    ConfirmBox->setObjectName(QStringLiteral("ConfirmBox"));
    ConfirmBox->setGeometry(168, 124, 214, 24);

    StartButton = new QPushButton(QStringLiteral("&Start Search"), this);
    StartButton->setObjectName(QStringLiteral("StartButton"));
    StartButton->setGeometry(62, 158, 120, 30);
    // Makes Enter start the search from any box.
    StartButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(208, 158, 120, 30);

    CounterFrame = new CounterPanel(
        this,
        [this] {
            return QStringList{counterText(counters_.processed), counterText(counters_.found),
                               counterText(counters_.changed)};
        },
        // The factor the window was scaled by when it was placed.
        [this] { return double(width()) / kDesignWidth; });
    CounterFrame->setObjectName(QStringLiteral("CounterFrame"));
    CounterFrame->setFrameShape(QFrame::Panel);
    CounterFrame->setFrameShadow(QFrame::Sunken);
    CounterFrame->setGeometry(8, 196, 374, 59);
    // Headings are given in window x and shifted into frame coordinates. For example, Processed at
    // 54 becomes 46 inside the frame at x 8.
    const auto heading = [this](QLabel*& member, const char* name, const QString& caption, int left) {
        member = new QLabel(caption, CounterFrame);
        member->setObjectName(QString::fromLatin1(name));
        member->setGeometry(left - CounterFrame->x(), 4, 80, 21);
    };
    heading(ProcessedLabel, "ProcessedLabel", QStringLiteral("Processed"), 54);
    heading(FoundLabel, "FoundLabel", QStringLiteral("Found"), 182);
    heading(ChangedLabel, "ChangedLabel", QStringLiteral("Changed"), 294);

    // activated fires only on a user's choice, not on setCurrentIndex. That is why FormShow resets
    // field_ itself.
    connect(FieldBox, &QComboBox::activated, this, &TSearchAndReplace::FieldBoxChange);
    connect(StartButton, &QPushButton::clicked, this, &TSearchAndReplace::StartButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TSearchAndReplace::CancelButtonClick);
    setTabOrder(FieldBox, SearchText);
    setTabOrder(SearchText, ReplaceText);
    setTabOrder(ReplaceText, ConfirmBox);
    setTabOrder(ConfirmBox, StartButton);
    setTabOrder(StartButton, CancelButton);
}

void TSearchAndReplace::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // FormShow runs only on the first show, so the field list and the chosen field are not reset
    // when the window is shown again.
    if (placed_) return;
    placed_ = true;
    FormShow();
}

void TSearchAndReplace::FormShow() {
    // Placement comes before anything else, because the counter panel's scale is later read back
    // from the resulting width.
    main_.PlaceDialog(this);
    SetColors();
    FieldBox->clear();
    for (const std::string& name : rv::edit::replaceFieldList(main_.settings().displayNames)) FieldBox->addItem(toQ(name));
    // No field is chosen at first. With field_ 0, Start sends a request without search or
    // replacement texts.
    FieldBox->setCurrentIndex(-1);
    field_ = 0;
    FieldBox->setFocus();
}

void TSearchAndReplace::SetColors() {
    using namespace rv::app;
    const ColorSet& c = main_.settings().colors[ConfigureWindowColors];
    paintBackground(this, c[MainBackground]);
    for (QLabel* l : {FieldLabel, SearchLabel, ReplaceLabel}) paintTextAndBackground(l, c[MinorTitle], c[MainBackground]);
    paintTextAndBackground(CounterFrame, c[MajorTitle], c[MainBackground]);
    for (QLabel* l : {ProcessedLabel, FoundLabel, ChangedLabel}) paintTextAndBackground(l, c[MinorTitle], c[MainBackground]);
    paintBox(SearchText, c[EditText], c[EditBackground]);
    paintBox(ReplaceText, c[EditText], c[EditBackground]);
    paintBox(FieldBox, c[ComboText], c[ComboBackground]);
    paintTextAndBackground(ConfirmBox, c[CheckText], c[CheckBackground]);
}

void TSearchAndReplace::FieldBoxChange(int index) {
    // Ignores -1 (no choice) and indexes beyond the catalogue. Index 0 becomes field 1.
    if (index < 0 || index >= rv::db::kFieldCount) return;
    field_ = index + 1;
    const rv::edit::ReplaceInput input = rv::edit::replaceInput(field_);
    for (QLineEdit* box : {SearchText, ReplaceText}) {
        // Clears any previous mask and text before setting up the new field's kind, so a date mask
        // does not remain on a text field.
        box->setInputMask(QString());
        box->clear();
        if (input.kind == ReplaceKind::Date) {
            // Two optional digits, the separator of the current date format, two optional
            // digits, the separator, four required digits.
            const QString sep = QStringLiteral("\\") + QChar(main_.formats().date().separator());
            // The separator is escaped so it is taken literally. With '/' the mask is 00\/00\/9999
            // and blank positions show as '_'.
            box->setInputMask(QStringLiteral("00") + sep + QStringLiteral("00") + sep + QStringLiteral("9999;_"));
        } else {
            // Text takes the field's width; a number up to nine characters of any kind.
            box->setMaxLength(input.maxLength);
        }
    }
}

QString TSearchAndReplace::boxText(const QLineEdit* box) const {
    // A masked date box gives its typed digits and separators; blank positions are left out.
    return box->text();
}

QString TSearchAndReplace::counterText(int value) const {
    // Trimmed so padding from the formatter does not push the number away from its drawing
    // position.
    return toQ(rv::app::trim(main_.formats().formatGroupedNumber(0, 0, value)));
}

void TSearchAndReplace::drawCounters(bool force) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // lastDrawn_ of -1 means nothing has been drawn since the run began, so the first call always
    // draws.
    if (!force && lastDrawn_ >= 0 && now - lastDrawn_ < kDrawInterval) return;
    lastDrawn_ = now;
    // repaint paints immediately instead of queueing, so the numbers appear during a run that does
    // not return to the event loop.
    CounterFrame->repaint();
}

void TSearchAndReplace::StartButtonClick() {
    rv::edit::ReplaceRequest request;
    request.field = field_;
    request.confirm = ConfirmBox->isChecked();
    if (field_ != 0) {
        // Each text must pass storable. On failure, focus returns to the offending box and nothing
        // runs.
        const auto search = storable(this, boxText(SearchText));
        if (!search) return SearchText->setFocus();
        const auto replacement = storable(this, boxText(ReplaceText));
        if (!replacement) return ReplaceText->setFocus();
        request.search = *search;
        request.replacement = *replacement;
    }

    rv::app::Session& session = main_.session();
    Feedback feedback(*this);
    // Resets the throttle so the run's first report is drawn.
    lastDrawn_ = -1;
    const ReplaceRun run = rv::edit::runSearchAndReplace(session.table(), session.sortExpression(), &session.search(),
                                                         request, session.formats().date(), feedback);
    // A refused request and another holder leave the counters of the last run on the window.
    if (run.status != ReplaceRun::Status::Refused && run.status != ReplaceRun::Status::InUse) counters_ = run.counters;
    // The final values are always drawn, whatever the throttle last allowed.
    drawCounters(true);
    main_.DisplayCount();

    switch (run.status) {
        case ReplaceRun::Status::Refused: {
            prompt().error(this, toQ(run.message));
            // Points focus at the box the core named; any value other than Field or Search selects
            // ReplaceText.
            QWidget* box = run.box == ReplaceBox::Field    ? static_cast<QWidget*>(FieldBox)
                           : run.box == ReplaceBox::Search ? static_cast<QWidget*>(SearchText)
                                                           : static_cast<QWidget*>(ReplaceText);
            box->setFocus();
            takeTyping(box);
            return;
        }
        case ReplaceRun::Status::InUse:
        case ReplaceRun::Status::Aborted: prompt().error(this, toQ(run.message)); return;
        // Failures are shown under the program's title with an error icon; InUse and Aborted use
        // the plain error prompt. In all three cases the dialog stays open.
        case ReplaceRun::Status::Failed: prompt().show(this, kProgramTitle, toQ(run.message), Icon::Error); return;
        case ReplaceRun::Status::Completed:
            prompt().show(this, toQ(rv::edit::kReplaceCompleteTitle), toQ(run.message), Icon::Information);
            // Closes only after a completed run, once its message has been acknowledged.
            accept();
            return;
    }
}

void DoSearchAndReplace(MainHost& main) {
    // A new dialog is built for each command and destroyed when exec returns, so every opening
    // starts with no field and zero counters.
    TSearchAndReplace window(main);
    window.exec();
}

void installSearchAndReplace(MainHost& main) {
    // Captures main by reference, so the command is valid only while that main window exists.
    main.provideCommand(QStringLiteral("MenuSearchReplace"), [&main] { DoSearchAndReplace(main); });
}

}  // namespace rv::gui
