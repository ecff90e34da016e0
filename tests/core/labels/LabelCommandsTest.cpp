// reelvane-cli labels, run as a separate program.
#include <gtest/gtest.h>

#include "core/db/DbTestSupport.h"
#include "core/db/Table.h"

using namespace rv::db;
using namespace rv::db::test;

namespace {

// Fixture: V.DBF holds three "Film" records with media numbers T1, T1 and T2. Two labels can match
// T1, and each command runs as its own process.
class LabelCommands : public ::testing::Test {
protected:
    TempDir dir;

    void SetUp() override {
        Table t;
        openNewVideoTable(t, dir / "V.DBF");
        for (const char* media : {"T1", "T1", "T2"}) {
            t.append();
            t.setString("Title", "Film");
            t.setString("MediaNum", media);
            t.post();
        }
        // The records are flushed so that the separate CLI process reads them from disk.
        t.flush();
    }
    CliRun cli(const std::vector<std::string>& args) { return runCli(dir.path(), args); }
    std::string path(const std::string& name) { return (dir / name).string(); }
};

TEST_F(LabelCommands, RefusesWithTheWindowsMessagesAndUsageMistakes) {
    // A media list of only spaces and commas holds no number, so the command is refused with the
    // window's message and exit code 1.
    CliRun r = cli({"labels", path("V.DBF"), "--face", "--media", " ,,", "--pdf", path("x.pdf")});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("No media numbers have been entered.  Please enter/choose some media numbers."),
              std::string::npos) << r.err;
    // Only the sixteenth cell, which the Avery 5199 spine sheet never reads, holds a number.
    r = cli({"labels", path("V.DBF"), "--spine", "--stock", "1", "--media", ",,,,,,,,,,,,,,,T1", "--pdf", path("x.pdf")});
    // Exit code 1 is a refusal even though one cell is filled, and no PDF is written.
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_FALSE(fs::exists(dir / "x.pdf"));
    // Each of these is a usage error with exit code 2: face and spine together, neither of them,
    // stock 6, and 17 media numbers.
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"labels", path("V.DBF"), "--face", "--spine", "--media", "T1", "--pdf", path("x.pdf")},
             {"labels", path("V.DBF"), "--media", "T1", "--pdf", path("x.pdf")},
             {"labels", path("V.DBF"), "--face", "--stock", "6", "--media", "T1", "--pdf", path("x.pdf")},
             {"labels", path("V.DBF"), "--face", "--media", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17", "--pdf", path("x.pdf")}})
        EXPECT_EQ(cli(bad).code, 2) << bad[2] << " " << bad[3];
}

TEST_F(LabelCommands, WritesOneSheetAndCountsTheLabelsPrinted) {
    // Four cells: T1, an empty cell, T2, and NONE, which matches no record.
    const CliRun r = cli({"labels", path("V.DBF"), "--spine", "--media", "T1,,T2,NONE", "--pdf", path("s.pdf")});
    // A build without the print library refuses with this message, and the test is then skipped
    // rather than failed.
    if (r.code == 1 && r.err.find("without the print library") != std::string::npos) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.code, 0) << r.err;
    // Only T1 and T2 find records, so two labels are counted.
    EXPECT_EQ(r.out, "labels: 2\n");
    const std::string pdf = readBytes(dir / "s.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
}

}  // namespace
