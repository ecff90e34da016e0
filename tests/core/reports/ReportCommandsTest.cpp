// reelvane-cli reports and report, run as a separate program.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/browse/SearchCriteria.h"
#include "core/db/DbTestSupport.h"
#include "core/db/Table.h"

using namespace rv::db;
using namespace rv::db::test;

namespace {

// Each test gets a fresh temporary directory with a video table V.DBF holding four titles; cli
// runs the command-line program in that directory and path names a file inside it.
class ReportCommands : public ::testing::Test {
protected:
    TempDir dir;

    void SetUp() override {
        Table t;
        openNewVideoTable(t, dir / "V.DBF");
        for (const char* title : {"Star Wars", "Alien", "Lone Star", "Brazil"}) {
            t.append();
            t.setString("Title", title);
            t.post();
        }
        // The rows are flushed so the program, a separate process, finds all four in the file.
        t.flush();
    }
    CliRun cli(const std::vector<std::string>& args) { return runCli(dir.path(), args); }
    std::string path(const std::string& name) { return (dir / name).string(); }
};

}  // namespace

TEST_F(ReportCommands, ListsTheBuiltInReportsAndRendersOneByName) {
    CliRun r = cli({"reports"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\tLarge Report\n"), std::string::npos) << r.out;
    r = cli({"report", path("V.DBF"), "Large Report", "--text", path("all.txt"), "--sort", "1"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The page count printed is the count of pages written, each ending in a form feed.
    const std::string text = readBytes(dir / "all.txt");
    // The program reports the pages it wrote, compared with the form feeds counted in the text
    // file.
    EXPECT_EQ(r.out, "pages: " + std::to_string(std::count(text.begin(), text.end(), '\f')) + "\n");
    for (const char* title : {"Star Wars", "Alien", "Lone Star", "Brazil"})
        EXPECT_NE(text.find(title), std::string::npos) << title;
    EXPECT_LT(text.find("Alien"), text.find("Brazil"));
}

// One destination exactly; a printer the system does not know is named in the refusal.
TEST_F(ReportCommands, OneDestinationAndOnlyAPrinterTheSystemKnows) {
    // Two destinations or none end with code 2; an unknown printer ends with code 1.
    CliRun r = cli({"report", path("V.DBF"), "0", "--text", path("a.txt"), "--pdf", path("a.pdf")});
    EXPECT_EQ(r.code, 2) << r.err;
    r = cli({"report", path("V.DBF"), "0"});
    EXPECT_EQ(r.code, 2) << r.err;
    r = cli({"report", path("V.DBF"), "0", "--printer", "Reelvane No Such Printer"});
    EXPECT_EQ(r.code, 1);
    // A build without the print library also ends with code 1 but with its own message, so the
    // printer message is not checked then.
    if (r.err.find("built without the print library") != std::string::npos) return;  // a core-only build
    EXPECT_NE(r.err.find("There is no printer named \"Reelvane No Such Printer\"."), std::string::npos) << r.err;
}

TEST_F(ReportCommands, WhereReportsOnlyTheRecordsOfTheSearch) {
    // "Title=star" matches both "Star Wars" and "Lone Star", so the search is not limited to the
    // start of a title and ignores case.
    CliRun r = cli({"report", path("V.DBF"), "Large Report", "--text", path("stars.txt"), "--where", "Title=star"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string text = readBytes(dir / "stars.txt");
    EXPECT_NE(text.find("Star Wars"), std::string::npos);
    EXPECT_NE(text.find("Lone Star"), std::string::npos);
    EXPECT_EQ(text.find("Alien"), std::string::npos);
    EXPECT_EQ(text.find("Brazil"), std::string::npos);

    // A search no record passes writes no file and says why.
    r = cli({"report", path("V.DBF"), "Large Report", "--text", path("none.txt"), "--where", "Title=zardoz"});
    // Code 1, the Search window's no-matches message, and no text file created.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(rv::browse::kNoMatchesMessage), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "none.txt"));
    // Criteria the Search window refuses are refused with its message.
    r = cli({"report", path("V.DBF"), "0", "--text", path("bad.txt"), "--where", "Year=19,95"});
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(fs::exists(dir / "bad.txt"));
}

TEST_F(ReportCommands, DesignerChangesFromTheCommandLine) {
    CliRun r = cli({"report-new", "  Shelf  "});
    ASSERT_EQ(r.code, 0) << r.err;
    // The name is trimmed; the output is the new report's number, a tab, then its name.
    EXPECT_EQ(r.out, "6\tShelf\n");
    r = cli({"report-edit", "Shelf", "--width", "120", "--lines", "2", "--margins", "0.5,0.5,0,75,1"});
    // "0,75" splits on the comma, so five margins reach the program and it stops with code 2.
    EXPECT_EQ(r.code, 2) << "five margins";
    r = cli({"report-edit", "Shelf", "--width", "120", "--lines", "2", "--margins", "0.5,0.5,0.75,1"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("8 Point"), std::string::npos);
    // The mended margin check: margins that leave no room, or are no number, are refused.
    r = cli({"report-edit", "6", "--margins", "0.5,0.5,4,5"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "The Left and Right margins leave no room to print on the page.  Please correct.\n");
    r = cli({"report-edit", "6", "--margins", "x,0.5,0.5,0.5"});
    EXPECT_EQ(r.err, "The Top margin is not a number of inches.  Please correct.\n");
    r = cli({"report-edit", "6", "--lines", "13"});
    EXPECT_EQ(r.err, "Number of lines must be in range of 0 to 12.  Please correct.\n");
    r = cli({"report-edit", "Ratings Report", "--name", "Ratings Copy", "--as-new"});
    EXPECT_EQ(r.out, "7\tRatings Copy\n");
    r = cli({"report-delete", "Shelf"});
    ASSERT_EQ(r.code, 0) << r.err;
    r = cli({"reports"});
    // After "Shelf", number 6, is deleted, "Ratings Copy" is listed as 6 where it was created as
    // 7.
    EXPECT_NE(r.out.find("1\tRatings Report\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("6\tRatings Copy\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Shelf"), std::string::npos);
}
