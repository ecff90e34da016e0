#include "gui/labels/TReportFormLabel.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "gui/common/Prompt.h"
#include "gui/common/Text.h"

namespace rv::gui {

TReportFormLabel::TReportFormLabel(QWidget* parent, rv::labels::LabelRun run, rv::db::Table* table,
                                   rv::reports::PageEngine& engine, const LabelContext& ctx)
    : QDialog(parent), renderer_(std::make_unique<rv::labels::LabelRenderer>(std::move(run), table, engine)), ctx_(ctx) {
    setObjectName(QStringLiteral("TReportFormLabel"));
    setWindowTitle(QStringLiteral("Report Status Screen"));
    setModal(true);
    resize(300, 160);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Printing Status"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setMinimumHeight(70);
    layout->addWidget(Label1);
    BitBtn1 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    connect(BitBtn1, &QPushButton::clicked, this, &TReportFormLabel::BitBtn1Click);
    renderer_->progress = [this](const std::string& text) {
        Label1->setText(toQ(text));
        // The scan runs in one go: the text is painted before it starts.
        Label1->repaint();
    };
}

TReportFormLabel::~TReportFormLabel() {
    if (running_) renderer_->cancel();
}

void TReportFormLabel::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (started_) return;
    started_ = true;
    ctx_.place(this);
    QTimer::singleShot(0, this, &TReportFormLabel::FormActivate);
}

void TReportFormLabel::FormActivate() {
    running_ = true;
    try {
        renderer_->collect();
        renderer_->beginSheet();
    } catch (const std::exception& e) {
        fail(toQ(e.what()));
        return;
    }
    QTimer::singleShot(0, this, &TReportFormLabel::step);
}

void TReportFormLabel::step() {
    if (!running_) return;
    try {
        if (renderer_->printNext()) {
            QTimer::singleShot(0, this, &TReportFormLabel::step);
            return;
        }
        renderer_->finish();
    } catch (const std::exception& e) {
        fail(toQ(e.what()));
        return;
    }
    ended(false);
}

void TReportFormLabel::fail(const QString& message) {
    renderer_->cancel();
    ended(true);
    prompt().beep(Sound::Error);
    prompt().error(this, message);
}

void TReportFormLabel::ended(bool cancelled) {
    running_ = false;
    cancelled_ = cancelled;
    completed_ = !cancelled;
    BitBtn1->setText(QStringLiteral("OK"));
    Label1->setText(cancelled ? QStringLiteral("\nReport Canceled!") : QStringLiteral("\nReport Completed!"));
}

void TReportFormLabel::BitBtn1Click() {
    if (running_) {
        renderer_->cancel();
        ended(true);
        return;
    }
    if (!completed_) cancelled_ = true;
    accept();
}

void TReportFormLabel::reject() {
    if (running_) {
        BitBtn1Click();
        return;
    }
    if (!completed_) cancelled_ = true;
    QDialog::reject();
}

}  // namespace rv::gui
