// The Tip of the Day at the main window's first activation and from the Help menu, Next Tip,
// "Show Tips at Startup" stored in the program configuration; the About box; and both
// windows' layout at every screen size.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include "GuiTestSupport.h"
#include "core/help/Tips.h"
#include "gui/app/TMain.h"
#include "gui/common/Placement.h"
#include "gui/common/Text.h"
#include "gui/help/TAboutBox.h"
#include "gui/help/TTipOfDay.h"

using rv::gui::TAboutBox;
using rv::gui::TMain;
using rv::gui::TTipOfDay;
using rvtest::Sandbox;

namespace {

rv::gui::MainOptions onScreen() {
    rv::gui::MainOptions o;
    o.screenSize = QSize(1024, 768);
    return o;
}

// The main window (over the sandbox's last database) with the help commands, shown and made active; `onTip` runs
// on each tip window that opens meanwhile.  Answers how many opened.
int startProgram(std::unique_ptr<TMain>& main, std::function<void(TTipOfDay&)> onTip = {}) {
    int opened = 0;
    const std::function<void(TTipOfDay&)> act = [&opened, onTip](TTipOfDay& t) {
        ++opened;
        if (onTip) onTip(t);
    };
    rvtest::whenModal<TTipOfDay>(act, 50);
    main = std::make_unique<TMain>(onScreen());
    rv::gui::installTipsAndAbout(*main);
    main->show();
    // The tip window takes the activation while it is open; afterwards the count tells.
    (void)QTest::qWaitForWindowActive(main.get(), 1000);
    QTest::qWait(800);  // the tip window, when one comes, has been and gone
    return opened;
}

// The program over an empty FILMS.DBF with "Show Tips" off; answers how many tips opened.
int startWithoutTips(Sandbox& sb, std::unique_ptr<TMain>& main) {
    const auto db = rvtest::videoTable(sb.root() / "FILMS.DBF");
    sb.writeProgramIni({{"Last Database", db.string()}, {"Show Tips", "No"}});
    return startProgram(main);
}

}  // namespace

class TipsTest : public QObject {
    Q_OBJECT

private slots:
    void shownOnceAtFirstActivationAndShowTipsNoStored() {
        Sandbox sb;
        const auto db = rvtest::videoTable(sb.root() / "FILMS.DBF", {"Alien"});
        sb.writeProgramIni({{"Last Database", db.string()}});
        std::unique_ptr<TMain> main;
        int first = 0;
        const int opened = startProgram(main, [&](TTipOfDay& t) {
            QCOMPARE(t.windowTitle(), QStringLiteral("Tip of the Day"));
            QVERIFY(t.ShowTips->isChecked());
            first = t.tip();
            QVERIFY(first >= 1 && first <= 24);
            QCOMPARE(t.TipComment->text(), rv::gui::toQ(rv::help::tipText(first)));
            QCOMPARE(t.Label1->text(), QStringLiteral("Did you know?"));
            // Unchecking the box and closing stores "No".
            QTest::mouseClick(t.ShowTips, Qt::LeftButton);
            QTest::mouseClick(t.CloseButton, Qt::LeftButton);
        });
        QCOMPARE(opened, 1);
        QVERIFY(!main->settings().showTips);
        // Other dialogs coming and going do not bring it back.
        rvtest::whenModal<TAboutBox>([](TAboutBox& a) { QTest::mouseClick(a.Button1, Qt::LeftButton); });
        main->MenuAbout->trigger();
        main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        QTest::qWait(100);
        QVERIFY(!QApplication::activeModalWidget());
        main->close();
        main.reset();
        QVERIFY(rvtest::readText(sb.programIni()).find("Show Tips=No") != std::string::npos);

        // The next start shows no tip; the Help menu still opens it, unchecked.
        QCOMPARE(startProgram(main), 0);
        bool ran = false;
        rvtest::whenModal<TTipOfDay>([&](TTipOfDay& t) {
            ran = true;
            QVERIFY(!t.ShowTips->isChecked());
            QTest::mouseClick(t.CloseButton, Qt::LeftButton);
        });
        main->MenuTips->trigger();
        QVERIFY(ran);
        QCOMPARE(main->MenuTips->text(), QStringLiteral("&Review \"Tips of the Day\""));
        QVERIFY(!main->settings().showTips);
    }

    void nextTipGoesRoundAllTwentyFour() {
        Sandbox sb;
        std::unique_ptr<TMain> main;
        QCOMPARE(startWithoutTips(sb, main), 0);
        bool ran = false;
        rvtest::whenModal<TTipOfDay>([&](TTipOfDay& t) {
            ran = true;
            QVERIFY(QTest::qWaitForWindowActive(&t));
            const int first = t.tip();
            QStringList seen;
            for (int press = 1; press <= 24; ++press) {
                QTest::mouseClick(t.NextTipButton, Qt::LeftButton);
                seen << t.TipComment->text();
                QCOMPARE(t.tip(), (first + press - 1) % 24 + 1);
            }
            QCOMPARE(t.tip(), first);
            seen.removeDuplicates();
            QCOMPARE(seen.size(), 24);
            // Checking the box and closing by the title bar stores "Yes".
            QTest::mouseClick(t.ShowTips, Qt::LeftButton);
            t.close();
        });
        main->MenuTips->trigger();
        QVERIFY(ran);
        QVERIFY(main->settings().showTips);
    }

    void aboutShowsNameAndVersion() {
        Sandbox sb;
        std::unique_ptr<TMain> main;
        QCOMPARE(startWithoutTips(sb, main), 0);
        bool ran = false;
        rvtest::whenModal<TAboutBox>([&](TAboutBox& a) {
            ran = true;
            QCOMPARE(a.windowTitle(), QStringLiteral("About"));
            QCOMPARE(a.ProductName->text(), QStringLiteral("Reelvane Videos 97"));
            QCOMPARE(a.Version->text(), QStringLiteral("Version 3.2"));
            QCOMPARE(a.Button1->text(), QStringLiteral("&Ok"));
            QVERIFY(!a.ProgramIcon->pixmap().isNull());
            QTest::mouseClick(a.Button1, Qt::LeftButton);
            QVERIFY(!a.isVisible());
        });
        main->MenuAbout->trigger();
        QVERIFY(ran);
    }

    void layoutAtEveryScreenSize() {
        Sandbox sb;
        rv::app::Settings settings;
        const QByteArray shots = qgetenv("REELVANE_SCREENSHOTS");
        for (double factor : {1.0, 1.6}) {
            const auto place = [&](QWidget* w) { rv::gui::placeDialog(w, settings, factor, QSize(1280, 1024)); };
            TTipOfDay tip(settings, place);
            TAboutBox about(place);
            for (QDialog* d : {static_cast<QDialog*>(&tip), static_cast<QDialog*>(&about)}) {
                d->show();
                QVERIFY(QTest::qWaitForWindowExposed(d));
                if (d == &tip) tip.showTip(12);  // the longest tip text
                for (QWidget* c : d->findChildren<QWidget*>()) {
                    if (!c->isVisibleTo(d) || !c->parentWidget()) continue;
                    QVERIFY2(c->parentWidget()->rect().contains(c->geometry()), qPrintable(c->objectName()));
                    if (auto* l = qobject_cast<QLabel*>(c); l && !l->wordWrap() && l->pixmap().isNull())
                        QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), qPrintable(l->objectName()));
                    if (auto* b = qobject_cast<QAbstractButton*>(c))
                        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&'))) <= b->width() - 12,
                                 qPrintable(b->objectName()));
                }
                // The tip's text fits its box.
                const QRect needed = tip.TipComment->fontMetrics().boundingRect(
                    tip.TipComment->rect(), Qt::TextWordWrap, tip.TipComment->text());
                QVERIFY(needed.height() <= tip.TipComment->height());
                if (!shots.isEmpty())
                    d->grab().save(QString::fromLocal8Bit(shots) + QLatin1Char('/') + d->objectName() +
                                   QStringLiteral("-%1.png").arg(factor));
                d->hide();
            }
        }
    }
};

QTEST_MAIN(TipsTest)
#include "test_tips.moc"
