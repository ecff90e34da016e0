// reelvane-cli import and export, run as a separate program the way scripts use them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/browse/SearchCriteria.h"
#include "core/db/DbTestSupport.h"
#include "core/db/Table.h"
#include "core/db/VideoTable.h"
#include "core/exchange/ExchangeMessages.h"
#include "core/exchange/QuotedText.h"

using namespace rv::db;
using namespace rv::db::test;

namespace {



// Fixture for the CLI tests: each test gets its own temporary directory with a new, empty video
// table V.DBF in it. Every command runs through runCli with that directory, and the result is
// checked through its exit code, standard output and standard error.
class ExchangeCommands : public ::testing::Test {
protected:
    TempDir dir;

    // The video table is created before every test, so every import and export command has a valid
    // database to open.
    void SetUp() override { Table::createVideoTable(dir / "V.DBF"); }
    // The returned CliRun exposes code, out and err. Below, code 0 means success, 1 a refusal with
    // a message, and 2 a usage mistake.
    CliRun cli(const std::vector<std::string>& args) { return runCli(dir.path(), args); }
    // Builds the full path of a file inside the temporary directory, as a string for the command
    // line.
    std::string path(const std::string& name) { return (dir / name).string(); }
    std::string db() { return path("V.DBF"); }
};

}  // namespace

TEST_F(ExchangeCommands, ImportWithDefaultsAndWithAMap) {
    // A header line and one record, each with three quoted values, ended by CRLF.
    writeBytes(dir / "in.txt", "\"Title\",\"Star 1\",\"Star 2\"\r\n\"Casablanca\",\"Bogart\",\"Bergman\"\r\n");
    // Skip-first defaults to the database's setting (Yes).
    CliRun r = cli({"import", db(), path("in.txt")});
    // Only one record is counted because the database's Skip First setting passes over the header
    // line.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    // With --no-skip-first the header becomes a record too. The map "1:1,3:11" sends column 1 to
    // catalogue field 1 (Title) and column 3 to field 11 (Year); column 2 is dropped. Traced: the
    // header gives Title "Title" and Year from "Star 2" = 0, and the record gives Title
    // "Casablanca" and Year from "Bergman" = 0.
    r = cli({"import", db(), path("in.txt"), "--no-skip-first", "--map", "1:1,3:11"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "2\n");
    // The database's own setting off: the first line is a record too.
    writeBytes(dir / "V.INI", "[Import]\r\nSkip First=0\r\n");
    // "2:2" maps only column 2 to field 2 (Star1), so records 4 and 5 get "Star 1" and "Bogart"
    // and nothing else.
    r = cli({"import", db(), path("in.txt"), "--map", "2:2"});
    EXPECT_EQ(r.out, "2\n");

    // The table is reopened directly to read all five records in file order: one from the first
    // import, two from the second, two from the third.
    Table t;
    t.setPath(dir / "V.DBF");
    t.open();
    ASSERT_EQ(t.recordCount(), 5);
    std::vector<std::string> titles, stars, years;
    for (t.first(); !t.eof(); t.next()) {
        titles.push_back(t.asString("Title"));
        stars.push_back(t.asString("Star1"));
        years.push_back(t.asString("Year"));
    }
    // Only the second import mapped Title, and only the third mapped Star1, which gives the blanks
    // in each column.
    EXPECT_EQ(titles, (std::vector<std::string>{"Casablanca", "Title", "Casablanca", "", ""}));
    EXPECT_EQ(stars, (std::vector<std::string>{"Bogart", "", "", "Star 1", "Bogart"}));
    // "Star 2" into Year: no leading digits, so 0.
    EXPECT_EQ(years, (std::vector<std::string>{"", "0", "0", "", ""}));
}

TEST_F(ExchangeCommands, ImportRefusals) {
    // The quote opened before b is never closed, so checking the first line fails with the
    // unexpected-end fault.
    writeBytes(dir / "bad.txt", "\"a\",\"b\r\n");
    CliRun r = cli({"import", db(), path("bad.txt")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, rv::exchange::firstLineMessage(rv::exchange::FirstLineFault::UnexpectedEnd) + "\n");
    // Reading bad.txt as a dBase table with --dbf is refused with this fixed message.
    r = cli({"import", db(), path("bad.txt"), "--dbf"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Invalid file type selected.\n");
    // The refusal for a missing source names the file in its message.
    r = cli({"import", db(), path("missing.txt")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("missing.txt"), std::string::npos);
    writeBytes(dir / "ok.txt", "\"a\"\r\n");
    // Exit code 2, a usage error rather than a refusal: the map names column 2, but the first line
    // of ok.txt has only one value.
    EXPECT_EQ(cli({"import", db(), path("ok.txt"), "--map", "2:1"}).code, 2);  // only one import field
    // Asking for both skip options at once is also a usage error.
    EXPECT_EQ(cli({"import", db(), path("ok.txt"), "--skip-first", "--no-skip-first"}).code, 2);
    // A table with a single NAME field is a valid dBase file but not a video table, so import
    // refuses it as the target.
    Table::create(dir / "OTHER.DBF", {{"NAME", FieldKind::Text, 10}});
    r = cli({"import", path("OTHER.DBF"), path("ok.txt")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string(kNotVideoTableMessage) + "\n");
}

TEST_F(ExchangeCommands, ImportOfAWideDbfSaysSoOnce) {
    std::vector<FieldSpec> specs;
    // 55 text fields, more than the fifty that dbfInfo returns names for (see ImportTest), so this
    // source counts as wide.
    for (int i = 1; i <= 55; ++i) specs.push_back({"F" + std::to_string(i), FieldKind::Text, 4});
    Table::create(dir / "WIDE.DBF", specs);
    {
        Table s;
        s.setPath(dir / "WIDE.DBF");
        s.open();
        // Three records with only the first field filled.
        for (int k = 0; k < 3; ++k) {
            s.append();
            s.setString(0, "r" + std::to_string(k));
            s.post();
        }
    }
    // No --map is given, so the default pairing is used. All three records are still imported.
    CliRun r = cli({"import", db(), path("WIDE.DBF"), "--dbf"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "3\n");
    // The wide-source notice appears exactly once on standard error, not once per record or field.
    EXPECT_EQ(r.err, std::string(rv::exchange::kWideSourceNotice) + "\n");
}

TEST_F(ExchangeCommands, ExportFollowsTheDatabaseSettings) {
    {
        Table t;
        t.setPath(dir / "V.DBF");
        t.open();
        t.append();
        // The title holds a byte above 0x7F and embedded double quotes, to check the quoting on
        // export.
        t.setString("Title", "Caf\xE9 \"Noir\"");
        t.setNumber("Year", 1947);
        t.post();
    }
    // Export Title then Year only, no title line.
    std::string ini = "[Export]\r\nFirst Row=0\r\n[Export Fields]\r\n";
    // field(n).name is the key the INI uses for catalogue field n.
    for (int n = 3; n <= 40; ++n) ini += std::string(field(n).name) + "=0\r\n";
    ini += "[Export Order]\r\nTitle=2\r\nStar1=1\r\nStar2=3\r\n";
    writeBytes(dir / "V.INI", ini);
    CliRun r = cli({"export", db(), path("out.txt")});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    // Every value is quoted, inner quotes are doubled, the high byte passes through unchanged, and
    // the line ends with CRLF.
    EXPECT_EQ(readBytes(dir / "out.txt"), "\"\",\"Caf\xE9 \"\"Noir\"\"\"\r\n");

    // --fields overrides the INI selection and order: field 11 (Year) comes first, then field 1
    // (Title). --titles overrides First Row=0 and writes a line of field names first.
    r = cli({"export", db(), path("out.txt"), "--fields", "11,1", "--titles"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(readBytes(dir / "out.txt"), "\"Year\",\"Title\"\r\n\"1947\",\"Caf\xE9 \"\"Noir\"\"\"\r\n");

    // Export to a dBase table with the same two fields. In the new table their names are upper
    // case.
    r = cli({"export", db(), path("OUT.DBF"), "--dbf", "--fields", "1,11"});
    ASSERT_EQ(r.code, 0) << r.err;
    Table e;
    e.setPath(dir / "OUT.DBF");
    e.open();
    EXPECT_EQ(e.asString("TITLE"), "Caf\xE9 \"Noir\"");
    EXPECT_EQ(e.asString("YEAR"), "1947");

    // --dbf with a .txt target is refused with the same message that import gives.
    EXPECT_EQ(cli({"export", db(), path("out.txt"), "--dbf"}).err, "Invalid file type selected.\n");
    // With all 40 fields switched off and no --fields option, export has nothing to write.
    std::string none = "[Export Fields]\r\n";
    for (int n = 1; n <= 40; ++n) none += std::string(field(n).name) + "=0\r\n";
    writeBytes(dir / "V.INI", none);
    r = cli({"export", db(), path("none.txt")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "No fields selected for export.\n");
    // The refusal happens before the output file is created.
    EXPECT_FALSE(std::filesystem::exists(dir / "none.txt"));
}

TEST_F(ExchangeCommands, ExportWithWhereWritesOnlyTheSearchedRecords) {
    {
        Table t;
        t.setPath(dir / "V.DBF");
        t.open();
        // Three records in this order; the matched rows must come out in it.
        for (const auto& [title, year] : {std::pair{"Star Wars", 1977}, {"Alien", 1979}, {"Lone Star", 1996}}) {
            t.append();
            t.setString("Title", title);
            t.setNumber("Year", year);
            t.post();
        }
    }
    struct Case {
        std::vector<std::string> where;
        std::string file;
    };
    // The cases show that "Title=star" matches case-insensitively anywhere in the title, that a
    // second --where narrows the result, that "> 1980" compares numbers, that --or joins the
    // criteria instead, and that field names are case-insensitive ("title").
    const Case cases[] = {
        {{"--where", "Title=star"}, "\"Star Wars\",\"1977\"\r\n\"Lone Star\",\"1996\"\r\n"},
        {{"--where", "Title=star", "--where", "Year=> 1980"}, "\"Lone Star\",\"1996\"\r\n"},
        {{"--where", "Year=1979", "--or", "--where", "title=wars"}, "\"Star Wars\",\"1977\"\r\n\"Alien\",\"1979\"\r\n"},
    };
    for (const Case& c : cases) {
        // Title and Year without a title line, so the file holds only the matched rows.
        std::vector<std::string> args{"export", db(), path("out.txt"), "--fields", "1,11", "--no-titles"};
        args.insert(args.end(), c.where.begin(), c.where.end());
        const CliRun r = cli(args);
        ASSERT_EQ(r.code, 0) << r.err;
        // c.where[1] names the failing case in the test output.
        EXPECT_EQ(readBytes(dir / "out.txt"), c.file) << c.where[1];
    }
    // To a dBase table too.
    CliRun r = cli({"export", db(), path("S.DBF"), "--dbf", "--fields", "1", "--where", "Title=alien"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    // No record passes: refused, and no file written.
    r = cli({"export", db(), path("nothing.txt"), "--where", "Title=zardoz"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "No valid matches found.  Search Criteria will be cleared.\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "nothing.txt"));
    // A criterion the Search window refuses is refused with its message, as for list.
    r = cli({"export", db(), path("bad.txt"), "--where", "Year=19,95"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, std::string(rv::browse::kInvalidCriteriaMessage) + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.txt"));
}
