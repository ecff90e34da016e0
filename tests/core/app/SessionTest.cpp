// The database session: start-up, switching, creating and updating databases, browse-only
// mode across switches, the exclusive-use sequence, pending edits before the table closes,
// and the index brought up to date at the end of a command.

#include "core/app/Session.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/app/AppTestSupport.h"
#include "core/app/Paths.h"
#include "core/db/SortOrder.h"
#include "core/db/VideoTable.h"

namespace rv::app {
namespace {

namespace fs = std::filesystem;
using rv::db::Table;
using test::readBytes;
using test::ScopedEnv;
using test::TempDir;
using test::writeBytes;

// A private program and configuration folder for one test.
struct Folders {
    // Members initialize in declaration order, so the temporary folder exists before both
    // variables are set to paths inside it.
    TempDir root;
    ScopedEnv program{"REELVANE_PROGRAM_DIR", (root / "program").string()};
    ScopedEnv config{"REELVANE_CONFIG_DIR", (root / "config").string()};
    fs::path programDir() const { return root / "program"; }
};

// Makes an empty video table and appends one posted record per title, then returns the path so the
// table can be created inline.
fs::path videoTable(const fs::path& path, const std::vector<std::string>& titles = {}) {
    Table::createVideoTable(path);
    Table t;
    t.setPath(path);
    t.open();
    for (const auto& title : titles) {
        t.append();
        t.setString("Title", title);
        t.post();
    }
    t.close();
    return path;
}

// Opens its own Table on the file, so it reads what was actually written, in the order that table
// reads records.
std::vector<std::string> titlesOf(const fs::path& path) {
    Table t;
    t.setPath(path);
    t.open();
    std::vector<std::string> out;
    for (t.first(); !t.eof(); t.next()) out.push_back(t.asString("Title"));
    return out;
}

// Collects just the error texts, so a whole outcome can be compared with a vector of messages.
std::vector<std::string> texts(const Outcome& o) {
    std::vector<std::string> out;
    for (const auto& e : o.errors) out.push_back(e.text);
    return out;
}

// Writes a configuration file holding only this one setting, with CRLF line ends.
void writeFieldEditing(const fs::path& ini, bool on) {
    writeBytes(ini, std::string("[Grid Options]\r\nField Editing=") + (on ? "Yes" : "No") + "\r\n");
}

// A plain substring test: a missing key or any other value counts as off.
bool storedFieldEditing(const fs::path& ini) {
    return readBytes(ini).find("Field Editing=Yes") != std::string::npos;
}

// ---- Start-up ------------------------------------------------------------------------------

TEST(SessionStartUp, FirstStartCreatesAndOpensMaster) {
    Folders f;
    Session s;
    const StartUpResult r = s.startUp();
    EXPECT_EQ(r.status, StartUpResult::Status::Opened);
    EXPECT_TRUE(r.outcome.ok()) << texts(r.outcome).front();
    EXPECT_TRUE(s.table().isOpen());
    EXPECT_EQ(fs::path(s.currentDatabase()).filename(), "MASTER.DBF");
    EXPECT_EQ(s.basePath(), f.programDir() / "MASTER");
    EXPECT_EQ(s.configFilePath().filename(), "MASTER.INI");
    // The default order, Star 1, is the tag the table is read in.
    EXPECT_EQ(s.sortExpression(), rv::db::BuildSortString(rv::db::kDefaultSortLevels));
    EXPECT_EQ(s.table().indexName(), rv::db::kSortTagName);
    // The index file exists on disk right after start-up.
    EXPECT_TRUE(fs::exists(s.indexFilePath()));
}

TEST(SessionStartUp, LastDatabaseThatIsNoVideoTableAsksForAnother) {
    Folders f;
    fs::create_directories(f.root / "config");
    const fs::path foreign = f.root / "PEOPLE.DBF";
    Table::create(foreign, {{"NAME", rv::db::FieldKind::Text, 20}});
    // Last Database in the program's configuration names a dBase file without the video fields.
    writeBytes(f.root / "config" / "RVLVID.INI", "[Misc]\r\nLast Database=" + foreign.string() + "\r\n");
    Session s;
    const StartUpResult r = s.startUp();
    EXPECT_EQ(r.status, StartUpResult::Status::NotVideoTable);
    EXPECT_EQ(texts(r.outcome), std::vector<std::string>{rv::db::kNotVideoTableMessage});
    EXPECT_EQ(r.outcome.errors.front().kind, Outcome::Kind::Refusal);
    // The refused file stays current though its table is closed, so the caller can ask for another
    // database.
    EXPECT_FALSE(s.table().isOpen());
    EXPECT_EQ(s.currentDatabase(), foreign.string());
}

TEST(SessionStartUp, NoDatabaseWhenMasterCannotBeMade) {
    Folders f;
    // A folder in the way of MASTER.DBF: the table cannot be created there.
    fs::create_directories(f.programDir() / "MASTER.DBF");
    Session s;
    // Creation fails on the directory, and start-up reports this through its status.
    EXPECT_EQ(s.startUp().status, StartUpResult::Status::NoDatabase);
}

// ---- Switching -----------------------------------------------------------------------------

struct ListLog : SessionLists {
    // Records each list call with the base file name only, so both the order and the target can be
    // checked.
    std::vector<std::string> calls;
    void SaveAllLists(const fs::path& base) override { calls.push_back("save " + base.filename().string()); }
    void LoadAllList(const fs::path& base) override { calls.push_back("load " + base.filename().string()); }
    void LoadDefaultList() override { calls.push_back("defaults"); }
};

TEST(SessionSwitch, SavesTheOldDatabaseLoadsTheNewAndRebuildsItsTag) {
    Folders f;
    Session s;
    ListLog lists;
    s.setDataLists(&lists);
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    const std::string master = s.currentDatabase();
    const fs::path b = videoTable(f.root / "B.DBF", {"zulu", "Alpha", "mike"});
    writeBytes(f.root / "B.INI", "[Sort Order]\r\nPrimary Sort=1\r\n");
    s.settings().sortLevels = {3, 0, 0, 0};  // MASTER's order, written when it is left

    const Outcome o = s.switchDatabase(b.string(), SwitchKind::Open);
    EXPECT_TRUE(o.ok());
    EXPECT_EQ(s.currentDatabase(), b.string());
    EXPECT_EQ(s.basePath(), f.root / "B");
    // The lists of the database left are saved before the new one's are loaded.
    EXPECT_EQ(lists.calls, (std::vector<std::string>{"save MASTER", "load B"}));
    // The switch wrote MASTER's in-memory order, 3, before reading B's order, 1, from B.INI.
    EXPECT_NE(readBytes(f.programDir() / "MASTER.INI").find("Primary Sort=3"), std::string::npos);
    EXPECT_EQ(s.settings().sortLevels[0], 1);
    EXPECT_EQ(s.sortExpression(), rv::db::BuildSortString({1, 0, 0, 0}));
    // B's sort tag is rebuilt for order 1 and is current right after the switch.
    EXPECT_EQ(s.table().tagStatus(rv::db::kSortTagName), Table::TagStatus::Current);
    // The database left heads the recent list.
    EXPECT_EQ(s.settings().recentDatabases[0], master);
    // In title order, letter case ignored.
    std::vector<std::string> shown;
    for (s.table().first(); !s.table().eof(); s.table().next()) shown.push_back(s.table().asString("Title"));
    // The records come back through B's tag, not in the order they were appended (zulu, Alpha,
    // mike).
    EXPECT_EQ(shown, (std::vector<std::string>{"Alpha", "mike", "zulu"}));
}

TEST(SessionSwitch, BrowseModeKeepsFieldEditingOffOnEveryDatabaseAndStoresItAsItWas) {
    Folders f;
    fs::create_directories(f.programDir());
    // MASTER exists already, so start-up opens it and reads its Yes.
    videoTable(f.programDir() / "MASTER.DBF");
    writeFieldEditing(f.programDir() / "MASTER.INI", true);
    const fs::path b = videoTable(f.root / "B.DBF");
    writeFieldEditing(f.root / "B.INI", true);
    const fs::path c = videoTable(f.root / "C.DBF");
    writeFieldEditing(f.root / "C.INI", false);

    Session s;
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    EXPECT_TRUE(s.settings().fieldEditing);
    // Browse-only mode turns editing off in memory only.
    s.setBrowseMode(true);
    EXPECT_FALSE(s.settings().fieldEditing);

    ASSERT_TRUE(s.switchDatabase(b.string(), SwitchKind::Open).ok());
    EXPECT_FALSE(s.settings().fieldEditing) << "a switch in browse-only mode must not turn editing on";
    EXPECT_TRUE(storedFieldEditing(f.programDir() / "MASTER.INI")) << "the database left keeps its own value";
    EXPECT_TRUE(s.saveDatabaseSettings());
    // Saving writes B's stored Yes, not the forced-off value in memory.
    EXPECT_TRUE(storedFieldEditing(f.root / "B.INI"));

    ASSERT_TRUE(s.switchDatabase(c.string(), SwitchKind::Recent).ok());
    EXPECT_FALSE(s.settings().fieldEditing);
    EXPECT_TRUE(storedFieldEditing(f.root / "B.INI"));
    EXPECT_FALSE(s.storedSettings().fieldEditing);  // C's own value, No
    ASSERT_TRUE(s.switchDatabase(b.string(), SwitchKind::Recent).ok());
    EXPECT_FALSE(s.settings().fieldEditing);
    // B's own Yes is read again on the return to B, while the value in effect stays off.
    EXPECT_TRUE(s.storedSettings().fieldEditing);
    EXPECT_TRUE(s.saveAllSettings());
    EXPECT_TRUE(storedFieldEditing(f.root / "B.INI"));
    // Saving everything leaves each file with its own value.
    EXPECT_FALSE(storedFieldEditing(f.root / "C.INI"));
}

TEST(SessionSwitch, WithoutBrowseModeFieldEditingIsTheDatabasesOwn) {
    Folders f;
    Session s;
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    const fs::path b = videoTable(f.root / "B.DBF");
    writeFieldEditing(f.root / "B.INI", true);
    ASSERT_TRUE(s.switchDatabase(b.string(), SwitchKind::Open).ok());
    // Without browse-only mode, the value read from B.INI takes effect.
    EXPECT_TRUE(s.settings().fieldEditing);
}

TEST(SessionSwitch, APendingEditIsPostedBeforeTheTableCloses) {
    Folders f;
    Session s;
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    const std::string master = s.currentDatabase();
    // The appended record is left unposted, so the switch must post it before MASTER closes.
    s.table().append();
    s.table().setString("Title", "Typed, not posted");
    const fs::path b = videoTable(f.root / "B.DBF");
    ASSERT_TRUE(s.switchDatabase(b.string(), SwitchKind::Open).ok());
    // The record is read back from MASTER's file after the session has moved to B.
    EXPECT_EQ(titlesOf(master), std::vector<std::string>{"Typed, not posted"});
}

// ---- A restored database made current -------------------------------------------------------

TEST(SessionAdopt, AnotherFileSavesTheOldOnesFilesAndKeepsTheSettingsInMemory) {
    Folders f;
    Session s;
    ListLog lists;
    s.setDataLists(&lists);
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    const std::string master = s.currentDatabase();
    const fs::path r = videoTable(f.programDir() / "RESTORED.DBF", {"one"});
    writeBytes(f.programDir() / "RESTORED.INI", "[Sort Order]\r\nPrimary Sort=1\r\n");
    s.settings().sortLevels = {3, 0, 0, 0};  // MASTER's order in memory

    // Adopting makes the file current without opening its table.
    const Outcome o = s.adoptDatabase(r.string());
    EXPECT_TRUE(o.ok());
    EXPECT_FALSE(s.table().isOpen());
    EXPECT_EQ(s.currentDatabase(), r.string());
    EXPECT_EQ(s.table().path(), fs::absolute(r));
    EXPECT_EQ(s.basePath(), f.programDir() / "RESTORED");
    EXPECT_EQ(s.configFilePath().filename(), "RESTORED.INI");
    // The configuration and index paths follow the base name: RESTORED with .INI and .MDX.
    EXPECT_EQ(s.indexFilePath().filename(), "RESTORED.MDX");
    EXPECT_EQ(s.settings().recentDatabases[0], master);
    // The database left keeps its settings and lists; the restored one's are not read.
    EXPECT_EQ(lists.calls, std::vector<std::string>{"save MASTER"});
    EXPECT_NE(readBytes(f.programDir() / "MASTER.INI").find("Primary Sort=3"), std::string::npos);
    // The in-memory order is kept at 3 even though RESTORED.INI says 1.
    EXPECT_EQ(s.settings().sortLevels[0], 3);

    // Its configuration file read again when that was restored too.
    s.reloadDatabaseSettings();
    // Only this explicit reload reads RESTORED.INI, which replaces 3 with 1.
    EXPECT_EQ(s.settings().sortLevels[0], 1);
}

TEST(SessionAdopt, TheSameFileSavesNothing) {
    Folders f;
    Session s;
    ListLog lists;
    s.setDataLists(&lists);
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    const std::string master = s.currentDatabase();
    const std::string before = readBytes(s.configFilePath());
    // This in-memory change would reach MASTER.INI if anything were saved.
    s.settings().sortLevels = {3, 0, 0, 0};

    EXPECT_TRUE(s.adoptDatabase(master).ok());
    EXPECT_EQ(s.currentDatabase(), master);
    EXPECT_FALSE(s.table().isOpen());
    EXPECT_TRUE(lists.calls.empty());
    // The file is byte-for-byte unchanged: adopting the current file writes no settings and saves
    // no lists.
    EXPECT_EQ(readBytes(s.configFilePath()), before);
}

// ---- Creating ------------------------------------------------------------------------------

TEST(SessionCreate, NewDatabaseStartsWithDefaultListsAndOrder) {
    Folders f;
    Session s;
    ListLog lists;
    s.setDataLists(&lists);
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    // A non-default order in memory, which the new database must not inherit.
    s.settings().sortLevels = {1, 0, 0, 0};
    const fs::path n = f.root / "NEW.DBF";
    const Outcome o = s.createDatabase(n.string());
    EXPECT_TRUE(o.ok());
    EXPECT_TRUE(fs::exists(n));
    EXPECT_EQ(s.currentDatabase(), n.string());
    // The old database's lists are saved, and the new one gets the default lists instead of
    // loading a file.
    EXPECT_EQ(lists.calls, (std::vector<std::string>{"save MASTER", "defaults"}));
    EXPECT_EQ(s.settings().sortLevels, rv::db::kDefaultSortLevels);
    EXPECT_EQ(s.table().tagStatus(rv::db::kSortTagName), Table::TagStatus::Current);
}

TEST(SessionCreate, AFolderThatDoesNotExistIsRefusedAndNothingChanges) {
    Folders f;
    Session s;
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    const std::string before = s.currentDatabase();
    // Both the folder and the file are absent, and nothing may create the folder.
    const fs::path n = f.root / "missing" / "NEW.DBF";
    const Outcome o = s.createDatabase(n.string());
    EXPECT_TRUE(o.stopped);
    ASSERT_EQ(o.errors.size(), 1u);
    EXPECT_EQ(o.errors[0].kind, Outcome::Kind::Refusal);
    // The refusal text is exactly missingFolderProblem's, and it names the missing folder.
    EXPECT_EQ(o.errors[0].text, *missingFolderProblem(n.string()));
    EXPECT_NE(o.errors[0].text.find((f.root / "missing").string()), std::string::npos);
    EXPECT_EQ(s.currentDatabase(), before);
    // The previous database stays current and open.
    EXPECT_TRUE(s.table().isOpen());
    EXPECT_FALSE(fs::exists(f.root / "missing"));
}

TEST(SessionCreate, AFileAnotherHolderHasIsRefused) {
    Folders f;
    Session s;
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    const fs::path b = videoTable(f.root / "B.DBF", {"Kept"});
    // A second open Table keeps B in use while the session tries to create over it.
    Table holder;
    holder.setPath(b);
    holder.open();
    const Outcome o = s.createDatabase(b.string());
    EXPECT_TRUE(o.stopped);
    ASSERT_EQ(o.errors.size(), 1u);
    EXPECT_EQ(o.errors[0].kind, Outcome::Kind::Refusal);
    EXPECT_NE(o.errors[0].text.find("New table creation will be aborted."), std::string::npos);
    holder.close();
    // B's existing record survives the refused creation.
    EXPECT_EQ(titlesOf(b), std::vector<std::string>{"Kept"});
}

// ---- Update Database and the search in force ------------------------------------------------

// A search in force over the session's table: titles containing `text`.
bool searchTitles(Session& s, const char* text) {
    // Builds one search level from a single cell. storeLevel checks it with the session's date
    // format, and a refusal makes the helper return false before any search starts.
    rv::browse::SearchLevelRows rows;
    rows.cell(1) = text;
    rv::browse::SearchCriteria criteria;
    if (!rv::browse::storeLevel(criteria, rows, s.formats().date()).ok()) return false;
    return s.search().start(criteria);
}

// Adds `titles` to the session's current database.
void addTitles(Session& s, const std::vector<std::string>& titles) {
    for (const auto& title : titles) {
        s.table().append();
        s.table().setString("Title", title);
        s.table().post();
    }
    // An ASSERT in a helper leaves only the helper. endCommand brings the sort tag up to date
    // after the posts.
    ASSERT_TRUE(s.endCommand().ok());
}

TEST(SessionUpdate, WritesTheSettingsReopensAndKeepsASearchInForce) {
    Folders f;
    Session s;
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    addTitles(s, {"Alien", "Brazil", "Aliens"});
    // Case is ignored: 'alien' matches Alien and Aliens but not Brazil, so two records remain.
    ASSERT_TRUE(searchTitles(s, "alien"));
    ASSERT_EQ(s.table().recordCount(), 2);
    std::vector<bool> heard;
    // The listener is set after the search started, so it hears only what the update does.
    s.search().setListener([&heard](bool inForce) { heard.push_back(inForce); });
    s.settings().displayNames[1] = "Film";

    const Outcome o = s.updateDatabase();
    EXPECT_TRUE(o.ok());
    EXPECT_TRUE(s.searchInForce());
    EXPECT_TRUE(s.table().isOpen());
    EXPECT_EQ(s.table().recordCount(), 2);  // the reopened table is still read through the search
    // The search is lifted for the reopen (false) and applied again after it (true).
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    // The renamed display name reached the database's configuration file.
    EXPECT_NE(readBytes(s.configFilePath()).find("=Film"), std::string::npos);
}

TEST(SessionUpdate, ASearchInForceIsEndedBySwitchingAndCreatingDatabases) {
    Folders f;
    Session s;
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    addTitles(s, {"Alien", "Brazil"});
    // B holds two titles containing 'alien' among its three.
    const fs::path b = videoTable(f.root / "B.DBF", {"Aliens", "Zardoz", "Alien 3"});

    ASSERT_TRUE(searchTitles(s, "alien"));
    EXPECT_TRUE(s.switchDatabase(b.string(), SwitchKind::Open).ok());
    // Switching ends the search and removes its filter, so all three of B's records show.
    EXPECT_FALSE(s.searchInForce());
    EXPECT_FALSE(s.table().hasFilter());
    EXPECT_EQ(s.table().recordCount(), 3);
    // An Update Database afterwards does not bring the ended search back.
    EXPECT_TRUE(s.updateDatabase().ok());
    EXPECT_FALSE(s.searchInForce());
    EXPECT_EQ(s.table().recordCount(), 3);

    ASSERT_TRUE(searchTitles(s, "alien"));
    // Aliens and Alien 3 match the new search on B.
    EXPECT_EQ(s.table().recordCount(), 2);
    EXPECT_TRUE(s.createDatabase((f.root / "C.DBF").string()).ok());
    // Creating a database ends a search just as switching does.
    EXPECT_FALSE(s.searchInForce());
    EXPECT_FALSE(s.table().hasFilter());
}

TEST(SessionUpdate, SearchPauseLiftsTheSearchForItsScope) {
    Folders f;
    Session s;
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    addTitles(s, {"Alien", "Brazil"});
    {
        // With no search in force, the pause has nothing to lift or restore.
        Session::SearchPause nothing(s.search());
        EXPECT_FALSE(nothing.wasInForce());
    }
    EXPECT_FALSE(s.searchInForce());
    ASSERT_TRUE(searchTitles(s, "alien"));
    {
        Session::SearchPause pause(s.search());
        EXPECT_TRUE(pause.wasInForce());
        EXPECT_FALSE(s.searchInForce());
        // Both Alien and Brazil show while the search is paused.
        EXPECT_EQ(s.table().recordCount(), 2);
    }
    // Leaving the scope applies the search again, so only Alien remains.
    EXPECT_TRUE(s.searchInForce());
    EXPECT_EQ(s.table().recordCount(), 1);
    EXPECT_TRUE(s.endSearch().ok());
    EXPECT_FALSE(s.searchInForce());
    // endSearch removes the search for good, so both records show.
    EXPECT_EQ(s.table().recordCount(), 2);
}

// ---- Exclusive use -------------------------------------------------------------------------

TEST(SessionExclusive, InUseMessagesAreTheCommandsOwn) {
    // The Pack message is spelled out whole, double spaces included, while the other two are built
    // from exclusiveUseMessage.
    EXPECT_EQ(inUseMessage(ExclusiveCommand::Pack),
              "Unable to pack table.  Packing requires exclusive use of the DBase File.  Make sure that the DBase "
              "File is not in use by another program  or that no other users are running the software or that no "
              "other copies of the software are in use.");
    EXPECT_EQ(inUseMessage(ExclusiveCommand::Rebuild), "Unable to reindex table.  " + exclusiveUseMessage("Reindexing"));
    EXPECT_EQ(inUseMessage(ExclusiveCommand::SortOrder), exclusiveUseMessage("Creating a new sort order"));
}

TEST(SessionExclusive, WorkRunsOnTheTableHeldExclusivelyAndItReopensShared) {
    Folders f;
    Session s;
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    bool ran = false;
    const ExclusiveResult r = s.runExclusive(ExclusiveCommand::Pack, [&](Table& t) {
        // Inside the work, the table is open and held exclusively.
        ran = t.isOpen() && t.exclusive();
        t.pack();
    });
    EXPECT_TRUE(r.done());
    EXPECT_TRUE(r.outcome.ok());
    EXPECT_TRUE(ran);
    EXPECT_TRUE(s.table().isOpen());
    // Afterwards the session's table is open again and shared.
    EXPECT_FALSE(s.table().exclusive());
}

TEST(SessionExclusive, AnotherHolderGivesTheInUseMessageAndTheWorkDoesNotRun) {
    Folders f;
    Session s;
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    Table holder;
    // A second Table opened on the current file keeps it in use.
    holder.setPath(s.currentDatabase());
    holder.open();
    bool ran = false;
    const ExclusiveResult r = s.runExclusive(ExclusiveCommand::Rebuild, [&](Table&) { ran = true; });
    EXPECT_EQ(r.status, ExclusiveResult::Status::InUse);
    EXPECT_FALSE(ran);
    // The only error is the command's own in-use message.
    EXPECT_EQ(texts(r.outcome), std::vector<std::string>{inUseMessage(ExclusiveCommand::Rebuild)});
    EXPECT_TRUE(s.table().isOpen());
}

TEST(SessionExclusive, ADamagedFileIsReportedAsItselfNotAsInUse) {
    Folders f;
    Session s;
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    // The current database is overwritten with bytes that are no table, so reopening it for
    // exclusive use fails.
    writeBytes(s.currentDatabase(), "not a table at all");
    const ExclusiveResult r = s.runExclusive(ExclusiveCommand::Pack, [](Table&) {});
    EXPECT_EQ(r.status, ExclusiveResult::Status::Failed);
    EXPECT_FALSE(r.outcome.ok());
    for (const auto& e : r.outcome.errors) {
        EXPECT_EQ(e.kind, Outcome::Kind::Failure);
        // Each error is a failure, and none speaks of exclusive use.
        EXPECT_EQ(e.text.find("exclusive use"), std::string::npos) << e.text;
    }
}

TEST(SessionExclusive, APendingInsertIsPostedBeforeTheTableCloses) {
    Folders f;
    Session s;
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    // An unposted insert, as the grid can leave one.
    s.table().append();
    s.table().setString("Title", "Inserted in the grid");
    const ExclusiveResult r = s.runExclusive(ExclusiveCommand::Rebuild, [](Table& t) { t.regenerateIndexes(); });
    EXPECT_TRUE(r.done());
    // The insert was posted before the table closed for exclusive use, so it is in the file
    // afterwards.
    EXPECT_EQ(titlesOf(s.currentDatabase()), std::vector<std::string>{"Inserted in the grid"});
}

TEST(SessionExclusive, AFailingWorkReopensSharedAndSaysWhy) {
    Folders f;
    Session s;
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    // The work throws a DatabaseError.
    const ExclusiveResult r =
        s.runExclusive(ExclusiveCommand::Pack, [](Table&) { throw rv::db::DatabaseError("disk full"); });
    EXPECT_EQ(r.status, ExclusiveResult::Status::Failed);
    // The error's text becomes the outcome's only error, and the table is reopened shared.
    EXPECT_EQ(texts(r.outcome), std::vector<std::string>{"disk full"});
    EXPECT_TRUE(s.table().isOpen());
    EXPECT_FALSE(s.table().exclusive());
}

TEST(SessionSortOrder, NewLevelsRebuildTheTagAndAreStored) {
    Folders f;
    Session s;
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    const auto r = s.changeSortOrder({1, 3, 0, 0});
    EXPECT_TRUE(r.exclusive.done());
    EXPECT_FALSE(r.sortFailed);
    EXPECT_EQ(s.sortExpression(), rv::db::BuildSortString({1, 3, 0, 0}));
    // The table now reads through the rebuilt tag.
    EXPECT_EQ(s.table().orderExpression(), s.sortExpression());
    // The secondary level, 3, is written to the database's configuration file.
    EXPECT_NE(readBytes(s.configFilePath()).find("Secondary Sort=3"), std::string::npos);
}

TEST(SessionSortOrder, InUseKeepsTheOldOrder) {
    Folders f;
    Session s;
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    const std::string before = s.sortExpression();
    Table holder;
    holder.setPath(s.currentDatabase());
    holder.open();
    const auto r = s.changeSortOrder({1, 0, 0, 0});
    EXPECT_EQ(r.exclusive.status, ExclusiveResult::Status::InUse);
    EXPECT_EQ(texts(r.exclusive.outcome), std::vector<std::string>{exclusiveUseMessage("Creating a new sort order")});
    // The change is refused while another holder has the file, so the order expression and the
    // levels stay as they were.
    EXPECT_EQ(s.sortExpression(), before);
    EXPECT_EQ(s.settings().sortLevels, rv::db::kDefaultSortLevels);
}

// ---- End of a command and of the run ------------------------------------------------------------

TEST(SessionCommand, EndCommandBringsTheIndexUpToDate) {
    Folders f;
    Session s;
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    Table& t = s.table();
    t.append();
    t.setString("Star1", "Someone");
    t.post();
    // Posting a record leaves the sort tag stale until the command ends.
    EXPECT_EQ(t.tagStatus(rv::db::kSortTagName), Table::TagStatus::Stale);
    EXPECT_TRUE(s.endCommand().ok());
    EXPECT_EQ(t.tagStatus(rv::db::kSortTagName), Table::TagStatus::Current);
    t.first();
    // Deleting a record also needs endCommand to make the tag current again.
    t.deleteRecord();
    EXPECT_TRUE(s.endCommand().ok());
    EXPECT_EQ(t.tagStatus(rv::db::kSortTagName), Table::TagStatus::Current);
}

TEST(SessionCommand, EndRunPostsWritesBothPartsAndEndsTheSearch) {
    Folders f;
    Session s;
    ASSERT_EQ(s.startUp().status, StartUpResult::Status::Opened);
    addTitles(s, {"First"});
    ASSERT_TRUE(searchTitles(s, "first"));
    s.table().append();
    s.table().setString("Title", "Last one");
    // A program-wide setting and a database setting, each written to its own file.
    s.settings().mainWidth = 777;
    s.settings().displayNames[1] = "Film";
    EXPECT_TRUE(s.endRun().ok());
    EXPECT_FALSE(s.searchInForce());
    EXPECT_NE(readBytes(programConfigFile()).find("=777"), std::string::npos);
    EXPECT_NE(readBytes(s.configFilePath()).find("=Film"), std::string::npos);
    // endRun posted the pending append, so both records are in the file.
    EXPECT_EQ(titlesOf(s.currentDatabase()), (std::vector<std::string>{"First", "Last one"}));
}

}  // namespace
}  // namespace rv::app
