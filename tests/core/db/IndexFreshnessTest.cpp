// Opening a table takes the order from its index file only when the index file records that
// it was made from exactly the records the table file holds: the order taken equals the one
// built from the records, and an index file that another program made stale, or that carries
// no record of ours, is not believed.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

#include "core/db/DbfFormat.h"
#include "core/db/Mdx.h"
#include "core/db/DbTestSupport.h"

using namespace rv::db;
using namespace rv::db::test;

namespace {

constexpr const char* kExpression = "Upper(Left(Title,40))+STR(Year,12,0)";

// Titles of the table at p ordered by kExpression from its records (no index file involved).
std::vector<std::string> builtOrder(const fs::path& p) {
    Table t;
    t.setPath(p);
    t.setReadOnly(true);
    t.open();
    t.orderBy(kExpression);
    return titles(t);
}

// Titles of the table at p opened with NewIndex selected, as the program opens it.
std::vector<std::string> openedOrder(const fs::path& p) {
    Table t;
    t.setPath(p);
    t.setIndexName("NewIndex");
    t.open();
    return titles(t);
}

// V.DBF of n records, the ones in `deleted` deleted, with NewIndex written once the table file
// had settled, so that the index file records the table's state.
fs::path stampedTable(const fs::path& dir, int n, const std::vector<int>& deleted) {
    Table t;
    const fs::path p = indexedVideoTable(t, dir, n, kExpression);
    t.setExclusive(true);
    t.open();
    for (int r : deleted) {
        EXPECT_TRUE(t.moveToRecNo(r));
        t.deleteRecord();
    }
    t.close();
    // The clock moves clearly past the last change before the index file is written again.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    t.open();
    t.regenerateIndexes();
    t.close();
    return p;
}

// The table file's state as a freshness record would hold it.
mdx::Freshness stateOf(const fs::path& p, uint32_t records) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0);
    mdx::Freshness f;
    f.tableSize = uint64_t(st.st_size);
    f.modifiedSeconds = st.st_mtim.tv_sec;
    f.modifiedNanoseconds = uint32_t(st.st_mtim.tv_nsec);
    f.changedSeconds = st.st_ctim.tv_sec;
    f.changedNanoseconds = uint32_t(st.st_ctim.tv_nsec);
    f.inode = st.st_ino;
    f.recordCount = records;
    return f;
}

// Whether the index file beside p records p as it is now, with leaves that can be walked.
bool recordsTheTable(const fs::path& mdxFile, const fs::path& p, uint32_t records) {
    auto index = mdx::StampedIndex::read(mdxFile);
    return index && index->freshness().sameFile(stateOf(p, records)) &&
           index->forEachEntry("NewIndex", [](uint32_t, const char*) { return true; });
}

// Writes bytes into the table file in place, as another program would.
void patch(const fs::path& p, off_t at, const std::string& bytes) {
    int fd = ::open(p.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), ssize_t(bytes.size()));
    ::close(fd);
}

}  // namespace

TEST(IndexFreshness, TheOrderTakenFromTheIndexFileIsTheBuiltOne) {
    TempDir dir;
    const fs::path p = stampedTable(dir.path(), 500, {3, 250, 500});
    auto stamped = mdx::StampedIndex::read(dir / "V.MDX");
    ASSERT_TRUE(stamped) << "the index file records the table's state";
    EXPECT_EQ(stamped->freshness().recordCount, 500u);
    EXPECT_EQ(stamped->freshness().deleted, (std::vector<uint32_t>{3, 250, 500}));

    const std::vector<std::string> opened = openedOrder(p);
    EXPECT_EQ(opened.size(), 497u);
    EXPECT_EQ(opened, builtOrder(p));

    // Changes made after opening find their places among the keys taken from the file.
    Table t;
    t.setPath(p);
    t.setIndexName("NewIndex");
    t.open();
    ASSERT_TRUE(t.moveToRecNo(10));
    t.edit();
    t.setString("Title", "AAA now first");
    t.post();
    appendVideos(t, 501, 503);
    t.first();
    EXPECT_EQ(t.asString("Title"), "AAA now first");
    EXPECT_EQ(t.recordCount(), 500);
    t.close();
    EXPECT_EQ(openedOrder(p), builtOrder(p));
}

namespace {

// Writes an index file for the n records of the table at p whose leaves put the records in
// reverse number order (keys "K1001".. that no record has), recorded as made from the table
// file as it is unless told otherwise: an order that can only have come from the file.
void reversedIndex(const fs::path& p, int n, bool recorded = true) {
    Table t;
    t.setPath(p);
    t.addIndex("NewIndex", kExpression);  // sets the header's flag; rewritten below
    mdx::TagData tag;
    tag.name = "NEWINDEX";
    tag.expression = kExpression;
    tag.keyLength = 52;
    for (int i = 1; i <= n; ++i) {
        char key[53];
        std::snprintf(key, sizeof key, "%-52s", ("K" + std::to_string(1000 + i)).c_str());
        tag.entries.push_back({std::string(key, 52), uint32_t(n + 1 - i)});
    }
    const mdx::Freshness f = stateOf(p, uint32_t(n));
    mdx::writeMdx(t.mdxPath(), mdx::MdxContents{"V", {tag}}, recorded ? &f : nullptr);
}

std::vector<std::string> reversedTitles(int n) {
    std::vector<std::string> reversed;
    for (int i = n; i >= 1; --i) reversed.push_back(titleOf(i));
    return reversed;
}

}  // namespace

TEST(IndexFreshness, TheRecordedOrderIsFollowedOnlyWhileItsRecordMatches) {
    // Opening follows a recorded index file (so the order really comes from the file); any
    // change of the table file, or a file without our record, is not believed.
    const int n = 40;
    const std::vector<std::string> reversed = reversedTitles(n);
    auto reversedIndex = [&](const fs::path& p, bool recorded) { ::reversedIndex(p, n, recorded); };

    {
        TempDir dir;
        const fs::path p = videoTable(dir.path(), "V.DBF", n);
        const std::vector<std::string> truth = builtOrder(p);
        ASSERT_NE(truth, reversed);
        reversedIndex(p, true);
        EXPECT_EQ(openedOrder(p), reversed);
        reversedIndex(p, false);  // another program's index file
        EXPECT_EQ(openedOrder(p), truth);
    }

    // Another program changes the table file: each change alone makes the record stale.
    struct Layout {
        off_t firstRecord;
        off_t title;
        size_t recordLength;
    };
    auto layoutOf = [](const fs::path& p) {
        Table t;
        t.setPath(p);
        t.open();
        const FieldInfo& last = t.fieldInfo(t.fieldCount() - 1);
        const size_t recordLength = size_t(last.offset + last.length);
        const off_t firstRecord = off_t(fs::file_size(p) - 1 - size_t(t.physicalRecordCount()) * recordLength);
        return Layout{firstRecord, off_t(t.fieldInfo(t.fieldIndex("Title")).offset), recordLength};
    };
    struct Change {
        const char* name;
        std::function<void(const fs::path&, const Layout&)> make;
    };
    const std::vector<Change> changes = {
        {"a title edited in place", [](const fs::path& p, const Layout& l) { patch(p, l.firstRecord + l.title, "Aardvark"); }},
        {"a record marked deleted",
         [](const fs::path& p, const Layout& l) { patch(p, l.firstRecord + off_t(5 * l.recordLength), "*"); }},
        {"a record appended", [](const fs::path& p, const Layout& l) {
             std::string added = readBytes(p).substr(size_t(l.firstRecord), l.recordLength);
             added.replace(size_t(l.title), 5, "Aaron");
             patch(p, l.firstRecord + off_t(size_t(n) * l.recordLength), added + "\x1A");
             patch(p, 4, std::string(1, char(n + 1)));  // the header's count (n < 255)
         }},
    };
    for (const Change& change : changes) {
        TempDir dir;
        const fs::path p = videoTable(dir.path(), "V.DBF", n);
        const Layout layout = layoutOf(p);
        reversedIndex(p, true);
        ASSERT_EQ(openedOrder(p), reversed) << change.name;
        change.make(p, layout);
        const std::vector<std::string> opened = openedOrder(p);
        EXPECT_NE(opened, reversed) << change.name;
        EXPECT_EQ(opened, builtOrder(p)) << change.name;
    }
}

TEST(IndexFreshness, KeysAreFetchedFromTheSameIndexFileOrElseFromTheRecords) {
    // The order is taken from the leaves at opening; their keys only when a change needs
    // them.  The index file, still the one opened, gives them; written over in place
    // meanwhile, it is not believed and the keys come from the records, the order with them.
    const int n = 40;
    for (const bool writtenOver : {false, true}) {
        SCOPED_TRACE(writtenOver ? "index file written over" : "index file as opened");
        TempDir dir;
        const fs::path p = videoTable(dir.path(), "V.DBF", n);
        reversedIndex(p, n);
        Table t;
        t.setPath(p);
        t.setIndexName("NewIndex");
        t.open();
        ASSERT_EQ(titles(t), reversedTitles(n));
        if (writtenOver) {
            const fs::path mdxFile = dir / "V.MDX";
            const std::string leafByte = readBytes(mdxFile).substr(fs::file_size(mdxFile) - 100, 1);
            patch(mdxFile, off_t(fs::file_size(mdxFile) - 100), std::string(1, char(leafByte[0] ^ 0x20)));
        }
        ASSERT_TRUE(t.moveToRecNo(20));
        t.edit();
        t.setString("Title", "Zulu");
        t.post();
        std::vector<std::string> expected;
        if (writtenOver) {
            expected = builtOrder(p);
        } else {
            expected = reversedTitles(n);  // "Zulu" sorts after every "K1..." key
            expected.erase(std::find(expected.begin(), expected.end(), titleOf(20)));
            expected.push_back("Zulu");
        }
        EXPECT_EQ(titles(t), expected);
    }
}

TEST(IndexFreshness, IndexFilesWrittenAfterRecentChangesCarryNoRecord) {
    // Written right after a change the file's times may not yet tell a later write apart, so
    // the index file is written without the record and the next opening reads the records.
    TempDir dir;
    Table t;
    const fs::path p = indexedVideoTable(t, dir.path(), 30, kExpression);
    t.open();
    t.first();
    t.edit();
    t.setString("Title", "Zebra");
    t.post();
    t.flush();
    EXPECT_FALSE(mdx::StampedIndex::read(t.mdxPath()));
    t.close();
    EXPECT_EQ(openedOrder(p), builtOrder(p));
    EXPECT_EQ(openedOrder(p).back(), "Zebra");
}

TEST(IndexFreshness, LargeTablesGetTheRecordBackAfterAnOpeningThatReadEveryRecordAndAfterAPack) {
    TempDir dir;
    const fs::path p = dir / "BIG.DBF";
    const int n = 10'010;  // large enough, after the pack too, to be worth a wait for the clock
    Table::createVideoTable(p);
    Table t;
    t.setPath(p);
    t.setExclusive(true);
    t.open();
    {
        Table::AppendBatch batch(t);
        appendVideos(t, 1, n);
        batch.end();
    }
    for (int r : {2, 5000, n}) {
        ASSERT_TRUE(t.moveToRecNo(r));
        t.deleteRecord();
    }
    t.close();
    t.addIndex("NewIndex", kExpression);
    const fs::path mdxFile = t.mdxPath();

    // An index file without the record (as an earlier version or another program leaves it):
    // the opening reads every record, and closing writes the index file again with it.
    auto plain = mdx::readMdx(mdxFile);
    ASSERT_TRUE(plain);
    mdx::writeMdx(mdxFile, *plain);
    ASSERT_FALSE(mdx::StampedIndex::read(mdxFile));
    const std::vector<std::string> truth = builtOrder(p);
    EXPECT_EQ(openedOrder(p), truth);
    EXPECT_TRUE(recordsTheTable(mdxFile, p, uint32_t(n)));
    EXPECT_EQ(openedOrder(p), truth);

    // A pack writes the index file before the header's flag; the state after the flag is
    // recorded, with no deleted records left.
    t.setExclusive(true);
    t.open();
    t.pack();
    t.close();
    EXPECT_TRUE(recordsTheTable(mdxFile, p, uint32_t(n - 3)));
    auto packed = mdx::StampedIndex::read(mdxFile);
    ASSERT_TRUE(packed);
    EXPECT_TRUE(packed->freshness().deleted.empty());
    EXPECT_EQ(openedOrder(p), builtOrder(p));
    EXPECT_EQ(openedOrder(p).size(), size_t(n - 3));
}

// A filter set while the table is closed applies from the first look at the opened table,
// whether the order comes from the index file or from the records, and the current record is
// the first that passes.
TEST(IndexFreshness, AFilterSetBeforeTheOpenStartsAtItsFirstRecordWhereverTheOrderComesFrom) {
    TempDir dir;
    const fs::path p = stampedTable(dir.path(), 300, {});
    for (const bool fromIndex : {true, false}) {
        SCOPED_TRACE(fromIndex ? "order from the index file" : "order built from the records");
        if (!fromIndex) fs::remove(dir / "V.MDX");  // rebuilt from the records at the open
        Table t;
        t.setPath(p);
        t.setIndexName("NewIndex");
        t.setFilter([](Table& tb) { return tb.asNumber("Year") >= 1990; });
        t.open();
        const int passing = t.recordCount();
        ASSERT_GT(passing, 0);
        ASSERT_LT(passing, 300);
        EXPECT_FALSE(t.eof());
        EXPECT_GE(t.asNumber("Year"), 1990);
        EXPECT_EQ(t.recNo(), t.recNoAtRow(0));
    }
}
