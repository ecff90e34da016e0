/*
 * Connects the Backup and Restore windows to the main window's session. SessionHost answers the
 * backup core's questions and carries out its requests through the session, showing each outcome
 * over the main window. DoBackup and DoRestore each build a new host and run their window modally.
 * installBackupCommands gives the MenuBackup and MenuRestore items their handlers.
 */
#include "gui/backup/BackupCommands.h"

#include <optional>

#include "gui/backup/TMyBackup.h"
#include "gui/backup/TMyRestore.h"
#include "gui/common/MainHost.h"
#include "gui/common/ShowOutcome.h"

namespace rv::gui {

namespace fs = std::filesystem;

namespace {

// Holds references to the main window and its session, so it must not outlive them; each command's
// host lives only while its window runs.
class SessionHost : public rv::backup::Host {
public:
    explicit SessionHost(MainHost& main) : main_(main), session_(main.session()) {}

    fs::path databasePath() const override { return session_.currentDatabase(); }
    fs::path programFolder() const override { return session_.programFolder(); }
    rv::db::Table& table() override { return session_.table(); }
    std::string sortExpression() const override { return session_.sortExpression(); }

    bool searchInForce() const override { return session_.searchInForce(); }
    // A backup lifts the search while the table is held and puts it back afterwards.  A
    // record still being edited is posted first, as before any command that closes the table.
    void suspendSearch() override {
        const rv::app::Outcome posted = session_.postPending();
        show(posted);
        // The pause is taken only when the post did not stop, so a stopped post leaves no pause
        // for resumeSearch to reset.
        if (!posted.stopped) pause_.emplace(session_.search());
    }
    // Resetting the optional ends the pause; when suspendSearch stopped at the post, this does
    // nothing.
    void resumeSearch() override { pause_.reset(); }
    void endSearch() override { show(session_.endSearch()); }
    void tableReopened() override { main_.SetViewerOptions(); }

    void saveAllLists() override {
        if (auto* lists = session_.dataLists()) lists->SaveAllLists(session_.basePath());
    }
    void saveDatabaseSettings() override {
        // A failed write of the database's settings is shown as an error naming the configuration
        // file, and the run goes on.
        if (!session_.saveDatabaseSettings())
            show(failure(rv::app::settingsNotWrittenMessage(session_.configFilePath())));
    }
    void makeCurrent(const fs::path& tablePath) override {
        show(session_.adoptDatabase(tablePath.string()));
        // The main window is told of the change even when adopting reported an error, so its
        // display follows whatever the session now holds.
        main_.databaseChanged();
    }
    void listsRestored() override {
        if (auto* lists = session_.dataLists()) lists->LoadAllList(session_.basePath());
    }
    void configurationRestored() override {
        // The settings are reloaded first so that DoFileSpecific applies the restored
        // configuration, not the one held before.
        session_.reloadDatabaseSettings();
        main_.DoFileSpecific();
    }

private:
    void show(const rv::app::Outcome& outcome) { showOutcome(main_.widget(), outcome); }
    static rv::app::Outcome failure(std::string text) {
        rv::app::Outcome outcome;
        outcome.fail(std::move(text));
        return outcome;
    }

    MainHost& main_;
    rv::app::Session& session_;
    // Set only between a suspendSearch whose post went through and the next resumeSearch.
    std::optional<rv::app::Session::SearchPause> pause_;
};

}  // namespace

std::unique_ptr<rv::backup::Host> mainBackupHost(MainHost& main) { return std::make_unique<SessionHost>(main); }

void DoBackup(MainHost& main) {
    auto host = mainBackupHost(main);
    TMyBackup window(*host, main.settings(), main.widget());
    window.setPlacement([&main](QWidget* w) { main.PlaceDialog(w); });
    window.exec();
}

void DoRestore(MainHost& main) {
    auto host = mainBackupHost(main);
    TMyRestore window(*host, main.settings(), main.widget());
    window.setPlacement([&main](QWidget* w) { main.PlaceDialog(w); });
    window.exec();
    // A restore may have replaced the open table, so the record count is refreshed after the
    // window closes.
    main.DisplayCount();
}

void installBackupCommands(MainHost& main) {
    main.provideCommand(QStringLiteral("MenuBackup"), [&main] { DoBackup(main); });
    main.provideCommand(QStringLiteral("MenuRestore"), [&main] { DoRestore(main); });
}

}  // namespace rv::gui
