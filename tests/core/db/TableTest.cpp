/*
 * Tests Table against real files in a temporary directory. They cover the video catalogue layout
 * on disk, typed reads and writes, and refusal of values a field cannot hold. They also cover
 * walking and deleting in record or index order, index tags and their files (missing, damaged or
 * stale), filters, notifications, shared and exclusive opens, packing, append batches, and large
 * tables whose passes are shared between two threads. Most tests follow the same pattern: setPath,
 * then open, then append or edit with setters and post. They then close and reopen the table, or
 * read the file bytes, to check what reached disk.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/db/DbfFormat.h"
#include "core/db/KeyExpression.h"
#include "core/db/Mdx.h"
#include "core/db/SortOrder.h"
#include "core/db/Table.h"
#include "core/db/VideoTable.h"
#include "core/db/DbTestSupport.h"

using namespace rv::db;
using namespace rv::db::test;

TEST(Table, NewVideoTableHasTheCatalogueFieldsAndAPlainDBaseLayout) {
    TempDir dir;
    fs::path p = dir / "MASTER.DBF";
    Table::createVideoTable(p);
    EXPECT_FALSE(fs::exists(dir / "MASTER.MDX"));

    std::string bytes = readBytes(p);
    // The header length is the little-endian 16-bit value at bytes 8 and 9.
    const uint32_t headerLength = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
    EXPECT_EQ(uint8_t(bytes[0]), 0x03);
    EXPECT_EQ(u32At(bytes, 4), 0u);
    EXPECT_EQ(uint8_t(bytes[28]), 0);     // no production index
    EXPECT_EQ(uint8_t(bytes[29]), 0x03);  // Windows ANSI, code page 1252
    // This is a 32-byte file header, one 32-byte descriptor for each of the 40 fields, and one
    // 0x0D terminator: 32 + 1280 + 1 = 1313 bytes.
    EXPECT_EQ(headerLength, 32u + 40u * 32u + 1u);
    EXPECT_EQ(uint8_t(bytes[headerLength - 1]), 0x0D);
    // With no records, the file is exactly the header plus the 0x1A end-of-file byte.
    ASSERT_EQ(bytes.size(), headerLength + 1);
    EXPECT_EQ(uint8_t(bytes.back()), 0x1A);

    Table t;
    t.setPath(p);
    t.open();
    ASSERT_EQ(t.fieldCount(), 40);
    // Stored field names are upper case, so each kFields name is upper-cased before comparing.
    // Only text fields are checked against their declared width.
    for (int i = 0; i < 40; ++i) {
        const FieldDef& def = kFields[size_t(i)];
        const FieldInfo& f = t.fieldInfo(i);
        std::string upper(def.name);
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(f.name, upper);
        EXPECT_EQ(f.type, def.typeLetter()) << def.name;
        if (def.kind == FieldKind::Text) {
            EXPECT_EQ(f.length, def.width) << def.name;
        }
    }
    // fieldInfo takes 0-based positions.
    EXPECT_EQ(t.fieldInfo(10).length, kWholeWidth);  // Year
    EXPECT_EQ(t.fieldInfo(27).decimals, 2);          // ListPrice
    EXPECT_EQ(t.fieldInfo(31).length, 8);            // CheckDate
    // fieldIndex matches names regardless of case and returns -1 for an unknown name.
    EXPECT_EQ(t.fieldIndex("purchdate"), 34);
    EXPECT_EQ(t.fieldIndex("NoSuchField"), -1);
    EXPECT_EQ(t.recordCount(), 0);
    // An empty table is at both ends at once.
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.bof());
}

TEST(Table, ValuesRoundTripThroughTheFile) {
    TempDir dir;
    fs::path p = dir / "V.DBF";
    Table::createVideoTable(p);
    // An empty stored value means the raw bytes are not checked for that case; out is what
    // asString gives after reopening.
    struct Case {
        const char* field;
        std::string in;
        std::string out;  // asString after reopening
        std::string stored;
    };
    const std::string longText(70, 'x');
    // Worked through: " -12 " is trimmed and right-aligned in Year's 11 characters as eight spaces
    // then -12. 0.005 rounds to 0.01 in ListPrice's two decimals. A date is stored as YYYYMMDD and
    // reads back as MM/DD/YYYY.
    const std::vector<Case> cases = {
        {"Title", "\xC9t\xE9 \xE0 Paris", "\xC9t\xE9 \xE0 Paris", ""},  // Windows-1252 bytes kept
        {"Title", longText, longText.substr(0, 60), ""},                 // cut at the field width
        {"Title", "  leading kept", "  leading kept", ""},
        {"Year", "1997", "1997", "       1997"},
        {"Year", " -12 ", "-12", "        -12"},
        {"Year", "", "", "           "},  // blank, not 0
        {"RunTime", "96.6", "97", ""},     // whole numbers round
        {"ListPrice", "12.5", "12.50", "          12.50"},
        {"ListPrice", "0.005", "0.01", ""},
        {"ListPrice", "99999999999.99", "99999999999.99", ""},
        {"PurchPrice", "", "", "               "},
        {"PurchDate", "03/05/1997", "03/05/1997", "19970305"},
        {"CheckDate", "", "", "        "},
    };
    // Each case appends through one Table that then goes out of scope, and reads back through a
    // fresh one. last() therefore lands on the record just written.
    for (const Case& c : cases) {
        {
            Table t;
            t.setPath(p);
            t.open();
            t.append();
            t.setString(c.field, c.in);
            t.post();
        }
        Table t;
        t.setPath(p);
        t.open();
        t.last();
        EXPECT_EQ(t.asString(c.field), c.out) << c.field << " <- \"" << c.in << "\"";
        if (!c.stored.empty()) {
            EXPECT_EQ(t.asStored(t.fieldIndex(c.field)), c.stored) << c.field;
        }
    }
}

TEST(Table, NumbersAndDatesHaveTypedAccessors) {
    TempDir dir;
    fs::path p = dir / "V.DBF";
    Table t;
    openNewVideoTable(t, p);
    t.append();
    t.setNumber("Year", 1984);
    t.setNumber("ListPrice", 19.99);
    t.setNumber("PurchPrice", 1234567.1);
    t.setDate("PurchDate", Date{1999, 12, 31});
    t.setDate("CheckDate", Date{});
    t.post();
    EXPECT_EQ(t.asNumber("Year"), 1984);
    EXPECT_EQ(t.asNumber("ListPrice"), 19.99);  // exactly the double that was set
    EXPECT_EQ(t.asString("PurchPrice"), "1234567.10");
    EXPECT_EQ(t.asDate("PurchDate"), (Date{1999, 12, 31}));
    EXPECT_TRUE(t.asDate("CheckDate").isEmpty());
    // A blank numeric field reads as 0 through asNumber, but isBlank still tells it apart from a
    // stored zero.
    EXPECT_EQ(t.asNumber("RunTime"), 0);
    EXPECT_TRUE(t.isBlank(t.fieldIndex("RunTime")));

    // A codec installed by the caller decides how dates read and parse as text.
    struct IsoCodec : DateCodec {
        std::string format(const Date& d) const override { return d.isEmpty() ? "" : d.dtos(); }
        std::optional<Date> parse(std::string_view s) const override {
            auto d = Date::fromDtos(s);
            return d && !d->isEmpty() ? d : std::nullopt;
        }
    } iso;
    t.setDateCodec(&iso);
    EXPECT_EQ(t.asString("PurchDate"), "19991231");
    t.edit();
    t.setString("CheckDate", "20010203");
    t.post();
    EXPECT_EQ(t.asDate("CheckDate"), (Date{2001, 2, 3}));
    // Passing nullptr brings back the default MM/DD/YYYY text.
    t.setDateCodec(nullptr);
    EXPECT_EQ(t.asString("CheckDate"), "02/03/2001");
}

TEST(Table, ValuesThatDoNotSuitTheFieldAreRefused) {
    TempDir dir;
    fs::path p = dir / "V.DBF";
    Table t;
    openNewVideoTable(t, p);
    // Setters outside append or edit throw.
    EXPECT_THROW(t.setString("Title", "not editing"), DatabaseError);
    t.append();
    struct Case {
        const char* field;
        const char* value;
        const char* mentions;
    };
    // Each value is refused for its own reason: a word for a number, a thousands separator, a
    // trailing currency sign, an exponent, twelve digits for Year, and an impossible or unreadable
    // date. The message must name both the upper-case field and the value.
    for (const Case& c : std::vector<Case>{{"Year", "nineteen", "YEAR"},
                                           {"Year", "1,997", "YEAR"},
                                           {"ListPrice", "12.50 $", "LISTPRICE"},
                                           {"ListPrice", "1e5", "LISTPRICE"},
                                           {"Year", "123456789012", "YEAR"},
                                           {"PurchDate", "02/30/1999", "PURCHDATE"},
                                           {"PurchDate", "yesterday", "PURCHDATE"}}) {
        try {
            t.setString(c.field, c.value);
            ADD_FAILURE() << c.field << " accepted \"" << c.value << "\"";
        } catch (const DatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.value), std::string::npos) << e.what();
        }
    }
    // 1e15 does not fit PurchPrice, and 1999 is not a leap year.
    EXPECT_THROW(t.setNumber("PurchPrice", 1e15), DatabaseError);
    EXPECT_THROW(t.setDate("PurchDate", Date{1999, 2, 29}), DatabaseError);
    EXPECT_THROW(t.setString("NoSuchField", "x"), DatabaseError);
    // Position 40 is one past the last field, 0 to 39.
    EXPECT_THROW(t.setString(40, "x"), DatabaseError);
    // The refused values left the buffer as it was.
    t.post();
    EXPECT_EQ(t.asString("Year"), "");
    EXPECT_EQ(t.asString("PurchDate"), "");
}

TEST(Table, WalksSkipDeletedRecordsInRecordOrder) {
    TempDir dir;
    fs::path p = videoTable(dir.path(), "V.DBF", 6);
    Table t;
    t.setPath(p);
    t.open();
    // The table starts with six records and opens on record 1.
    ASSERT_EQ(t.recNo(), 1);
    ASSERT_TRUE(t.moveToRecNo(1));
    t.deleteRecord();
    // Deleting moves the current position to the next live record, or to the new last one when the
    // deleted record was last.
    EXPECT_EQ(t.recNo(), 2);  // the next record becomes current
    ASSERT_TRUE(t.moveToRecNo(4));
    t.deleteRecord();
    ASSERT_TRUE(t.moveToRecNo(6));
    t.deleteRecord();
    EXPECT_EQ(t.recNo(), 5);  // the last one went: the new last is current
    // moveToRecNo refuses deleted records and numbers past the end.
    EXPECT_FALSE(t.moveToRecNo(4));
    EXPECT_FALSE(t.moveToRecNo(7));
    EXPECT_TRUE(t.isDeleted(4));

    // recordCount counts live records only: 6 physical minus 3 deleted leaves 3.
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t.physicalRecordCount(), 6);
    EXPECT_EQ(t.deletedCount(), 3);
    EXPECT_EQ(titles(t), (std::vector<std::string>{titleOf(2), titleOf(3), titleOf(5)}));

    // The live records are 2, 3 and 5. After last(), eof already reports true while record 5 is
    // current. Stepping back gives 3 and then 2, and a further prior() sets bof and stays on 2.
    t.last();
    EXPECT_EQ(t.recNo(), 5);
    EXPECT_TRUE(t.eof());
    t.prior();
    EXPECT_EQ(t.recNo(), 3);
    t.prior();
    t.prior();
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.recNo(), 2);

    // Rows for a lazy display.
    EXPECT_EQ(t.rowCount(), 3);
    // Rows are 0-based over the live records. Row 2 is record 5, and row 3 is past the end, so it
    // gives 0.
    EXPECT_EQ(t.recNoAtRow(2), 5);
    EXPECT_EQ(t.recNoAtRow(3), 0);
    EXPECT_TRUE(t.moveToRow(1));
    EXPECT_EQ(t.recNo(), 3);
    EXPECT_EQ(t.currentRow(), 1);
    EXPECT_FALSE(t.moveToRow(-1));
    // valueAt reads any physical record by number, deleted ones included; a missing number gives
    // an empty string.
    EXPECT_EQ(t.valueAt(5, 0), titleOf(5));
    EXPECT_EQ(t.valueAt(4, 0), titleOf(4));  // a deleted record can still be read by number
    EXPECT_EQ(t.valueAt(9, 0), "");
    EXPECT_EQ(t.recNo(), 3);  // reading by number does not move

    // Deletion marks survive reopening.
    t.close();
    t.open();
    EXPECT_EQ(t.recordCount(), 3);
    // After reopening, the table starts on the first live record, which is 2.
    EXPECT_EQ(t.recNo(), 2);
}

TEST(Table, EditPostCancelAndMovingPostsPendingChanges) {
    TempDir dir;
    fs::path p = videoTable(dir.path(), "V.DBF", 3);
    Table t;
    t.setPath(p);
    t.open();
    t.edit();
    EXPECT_EQ(t.state(), Table::State::Edit);
    t.setString("Title", "Changed");
    EXPECT_EQ(t.asString("Title"), "Changed");  // the buffer is what reads see
    t.cancel();
    // cancel drops the edit buffer, and the file's value reads again.
    EXPECT_EQ(t.asString("Title"), titleOf(1));

    t.edit();
    t.setString("Title", "Kept");
    t.next();  // moving posts
    EXPECT_EQ(t.state(), Table::State::Browse);
    EXPECT_EQ(t.valueAt(1, 0), "Kept");

    t.append();
    // An appended record has no number (0) until it is posted. Cancelling it leaves the file at
    // three records.
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_EQ(t.asString("Title"), "");
    t.setString("Title", "Dropped");
    t.cancel();
    EXPECT_EQ(t.physicalRecordCount(), 3);

    t.append();
    t.setString("Title", "Fourth");
    t.post();
    EXPECT_EQ(t.recNo(), 4);
    EXPECT_EQ(t.asString("Title"), "Fourth");
    t.close();

    // What was posted is in the file without any flush.
    std::string bytes = readBytes(p);
    // The record count at header offset 4 has already reached 4 once post returns.
    EXPECT_EQ(u32At(bytes, 4), 4u);
    EXPECT_NE(bytes.find("Fourth"), std::string::npos);
    EXPECT_EQ(uint8_t(bytes.back()), 0x1A);
}

TEST(Table, IndexOrderFollowsTheTagAndStaysCurrentThroughChanges) {
    TempDir dir;
    fs::path p = videoTable(dir.path(), "V.DBF", 20);
    Table t;
    t.setPath(p);
    // Adding a tag while the table is closed creates V.MDX and sets header byte 28 to 1.
    t.addIndex("NewIndex", "Upper(Left(Title,40))+STR(Year,12,0)");  // on the closed table
    EXPECT_TRUE(fs::exists(dir / "V.MDX"));
    EXPECT_EQ(uint8_t(readBytes(p)[28]), 1);
    EXPECT_FALSE(t.isOpen());
    t.setIndexName("NewIndex");  // takes effect at the open
    t.open();
    EXPECT_EQ(t.orderExpression(), "Upper(Left(Title,40))+STR(Year,12,0)");

    // stable_sort leaves an already-sorted list unchanged. Equality with titles(t) therefore shows
    // the table walked in the key order of the upper-cased first 40 characters.
    auto sortedTitles = [&] {
        std::vector<std::string> all = titles(t);
        std::vector<std::string> sorted = all;
        std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
            return upperCp1252(a.substr(0, 40)) < upperCp1252(b.substr(0, 40));
        });
        return std::make_pair(all, sorted);
    };
    auto [all, sorted] = sortedTitles();
    ASSERT_EQ(all.size(), 20u);
    EXPECT_EQ(all, sorted);
    EXPECT_EQ(all.front().substr(0, 5), "alpha");  // case is ignored

    // Appends, edits and deletes keep the order.
    t.append();
    t.setString("Title", "AAA first");
    t.post();
    // "AAA first" sorts ahead of every other title, so it becomes row 0.
    EXPECT_EQ(t.currentRow(), 0);
    t.moveToRow(5);
    int moved = t.recNo();
    t.edit();
    t.setString("Title", "zzz last");
    t.post();
    // A title starting with zzz moves the edited record to the last row, and it stays current
    // there.
    EXPECT_EQ(t.recNo(), moved);  // the edited record stays current at its new place
    EXPECT_EQ(t.currentRow(), t.rowCount() - 1);
    t.first();
    t.deleteRecord();
    // With 20 records, one appended and one deleted, the count is back to 20.
    std::tie(all, sorted) = sortedTitles();
    EXPECT_EQ(all.size(), 20u);
    EXPECT_EQ(all, sorted);
    EXPECT_EQ(all.back(), "zzz last");

    // Closing writes the index file again from the records.
    t.close();
    t.open();
    // Tag names are reported in upper case.
    EXPECT_EQ(t.tagStatus("NewIndex"), Table::TagStatus::Current);
    EXPECT_EQ(t.indexTags(), std::vector<std::string>{"NEWINDEX"});

    // Selecting no tag gives record order at once.
    t.setIndexName("");
    EXPECT_EQ(t.orderExpression(), "");
    t.first();
    EXPECT_EQ(t.recNo(), 1);
    EXPECT_THROW(t.setIndexName("NoTag"), DatabaseError);
}

TEST(Table, DeletingTagsAndSelectingOnAClosedTable) {
    TempDir dir;
    fs::path p = videoTable(dir.path(), "V.DBF", 5);
    Table t;
    t.setPath(p);
    // Deleting from a missing index file, or deleting a missing tag, does not throw. Tag names
    // match regardless of case.
    t.deleteIndex("NewIndex");  // no index file: already deleted
    t.addIndex("ByYear", "STR(Year,12,0)");
    t.addIndex("NewIndex", "Upper(Left(Title,80))");
    EXPECT_EQ(t.indexTags().size(), 2u);
    t.deleteIndex("missing");  // a missing tag: already deleted
    t.deleteIndex("newindex");
    EXPECT_EQ(t.indexTags(), std::vector<std::string>{"BYYEAR"});
    EXPECT_EQ(uint8_t(readBytes(p)[28]), 1);
    t.deleteIndex("ByYear");
    // Removing the last tag deletes V.MDX and clears header byte 28.
    EXPECT_FALSE(fs::exists(dir / "V.MDX"));  // gone with its last tag
    EXPECT_EQ(uint8_t(readBytes(p)[28]), 0);

    // A tag that cannot be found at open leaves record order.
    t.setIndexName("NewIndex");
    t.open();
    EXPECT_EQ(t.orderExpression(), "");
    EXPECT_EQ(t.recordCount(), 5);

    // Index work on an open table needs it open exclusively.
    EXPECT_THROW(t.addIndex("NewIndex", "Title"), DatabaseError);
    EXPECT_THROW(t.regenerateIndexes(), DatabaseError);
    EXPECT_THROW(t.pack(), DatabaseError);
    t.close();
    // A bad expression changes nothing.
    EXPECT_THROW(t.addIndex("NewIndex", "Upper(Left(NoField,10))"), DatabaseError);
    EXPECT_FALSE(fs::exists(dir / "V.MDX"));
}

TEST(Table, DamagedOrMissingIndexFileIsTreatedLikeNoIndex) {
    TempDir dir;
    Table t;
    fs::path p = indexedVideoTable(t, dir.path(), 8);

    // 600 bytes of 0x7F replace the index file, so it no longer parses as one.
    writeBytes(dir / "V.MDX", std::string(600, '\x7F'));  // not an index at all
    t.open();  // the order comes from the keys: this object knows the expression
    // Because t itself set up the tag expression, it orders the records from their keys and clears
    // the header's index flag.
    EXPECT_EQ(t.orderExpression(), "Upper(Left(Title,80))");
    EXPECT_EQ(t.asString("Title").substr(0, 5), "alpha");
    EXPECT_EQ(uint8_t(readBytes(p)[28]), 0);  // the flag no longer claims an index
    t.close();

    // Another object that never saw the expression opens in record order.
    Table other;
    other.setPath(p);
    other.setIndexName("NewIndex");
    other.open();
    EXPECT_EQ(other.orderExpression(), "");
    EXPECT_EQ(other.recNo(), 1);
    other.close();

    // Regenerating replaces the damaged file.
    t.setExclusive(true);
    t.open();
    t.regenerateIndexes();
    EXPECT_EQ(t.tagStatus("NewIndex"), Table::TagStatus::Current);
    EXPECT_EQ(uint8_t(readBytes(p)[28]), 1);
}

TEST(Table, StaleIndexFileIsDetectedAndNeverTrusted) {
    TempDir dir;
    fs::path p = videoTable(dir.path(), "V.DBF", 6);
    Table writer;
    writer.setPath(p);
    writer.addIndex("NewIndex", "Upper(Left(Title,80))");
    std::string goodMdx = readBytes(dir / "V.MDX");
    writer.open();
    appendVideos(writer, 7, 9);
    writer.first();
    writer.edit();
    writer.setString("Title", "Zulu");
    writer.post();
    writer.close();
    // Put back the index file of before the changes, as a crash would have left it.
    writeBytes(dir / "V.MDX", goodMdx);

    Table reader;
    reader.setPath(p);
    reader.setIndexName("NewIndex");
    reader.open();
    // The index is reported stale, and the order is built from the records: all nine, sorted by
    // upper-case title, with Zulu last.
    EXPECT_EQ(reader.tagStatus("NewIndex"), Table::TagStatus::Stale);
    std::vector<std::string> seen = titles(reader);
    ASSERT_EQ(seen.size(), 9u);  // all records, in the order of their keys
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end(), [](const std::string& a, const std::string& b) {
        return upperCp1252(a) < upperCp1252(b);
    }));
    EXPECT_EQ(seen.back(), "Zulu");
}

TEST(Table, RecordFilterIsConsultedForEveryRecord) {
    TempDir dir;
    fs::path p = videoTable(dir.path(), "V.DBF", 14);
    Table t;
    t.setPath(p);
    t.open();
    std::vector<Table::Event> events;
    t.subscribe([&](Table::Event e) { events.push_back(e); });
    // The filter accepts only titles starting with Echo. Installing it sends DataChanged, moves to
    // the first accepted record, 4, and makes moveToRecNo refuse the rest.
    t.setFilter([](Table& tb) { return tb.asString("Title").rfind("Echo", 0) == 0; });  // 4, 11
    EXPECT_EQ(events.back(), Table::Event::DataChanged);
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.recNo(), 4);
    EXPECT_EQ(titles(t), (std::vector<std::string>{titleOf(4), titleOf(11)}));
    EXPECT_FALSE(t.moveToRecNo(5));

    // A posted record the filter rejects stays current until the next move.
    t.append();
    t.setString("Title", "Other");
    t.post();
    EXPECT_EQ(t.recNo(), 15);
    EXPECT_EQ(t.asString("Title"), "Other");
    // A posted record that the filter rejects stays current with no row (-1), and the count stays
    // 2. The next move leaves it, and prior() lands on record 11.
    EXPECT_EQ(t.currentRow(), -1);
    EXPECT_EQ(t.recordCount(), 2);
    t.prior();
    EXPECT_EQ(t.recNo(), 11);

    // Clearing the filter counts all 15 records and keeps the current record.
    t.clearFilter();
    EXPECT_EQ(t.recordCount(), 15);
    EXPECT_EQ(t.recNo(), 11);  // still on the same record
}

TEST(Table, DisabledControlsHoldBackNotifications) {
    TempDir dir;
    fs::path p = videoTable(dir.path(), "V.DBF", 3);
    Table t;
    t.setPath(p);
    std::vector<Table::Event> events;
    int id = t.subscribe([&](Table::Event e) { events.push_back(e); });
    t.open();
    EXPECT_EQ(events, std::vector<Table::Event>{Table::Event::Reopened});
    events.clear();
    // disableControls nests: two calls need two enableControls. Everything that happened in
    // between arrives as a single DataChanged, and only on the final enable.
    t.disableControls();
    t.disableControls();
    appendVideos(t, 4, 6);
    t.next();
    t.enableControls();
    EXPECT_TRUE(events.empty());
    t.enableControls();
    EXPECT_EQ(events, std::vector<Table::Event>{Table::Event::DataChanged});
    // An extra enableControls is ignored. After that, a move sends RecordMoved again.
    t.enableControls();  // unbalanced: ignored
    events.clear();
    t.next();
    EXPECT_EQ(events, std::vector<Table::Event>{Table::Event::RecordMoved});
    t.unsubscribe(id);
    // After unsubscribing, close adds nothing to the events seen.
    t.close();
    EXPECT_EQ(events.size(), 1u);
}

TEST(Table, SharedAndExclusiveOpensExcludeEachOther) {
    TempDir dir;
    fs::path p = videoTable(dir.path(), "V.DBF", 2);
    Table a, b;
    a.setPath(p);
    b.setPath(p);
    a.open();
    b.open();  // two shared holders
    EXPECT_TRUE(DBaseInUse(p));
    Table x;
    x.setPath(p);
    x.setExclusive(true);
    // While shared holders are open, an exclusive open throws. So does addIndex on the closed
    // exclusive Table, which leaves no index file behind.
    EXPECT_THROW(x.open(), TableInUseError);
    EXPECT_THROW(x.addIndex("NewIndex", "Title"), TableInUseError);
    EXPECT_FALSE(fs::exists(dir / "V.MDX"));
    a.close();
    b.close();
    EXPECT_FALSE(DBaseInUse(p));
    EXPECT_FALSE(x.isOpen());

    x.open();
    EXPECT_TRUE(DBaseInUse(p));
    // Once the exclusive holder has it, a shared open is refused until that holder closes.
    EXPECT_THROW(a.open(), TableInUseError);
    x.close();
    a.open();
    EXPECT_EQ(a.recordCount(), 2);

    EXPECT_FALSE(DBaseInUse(dir / "missing.dbf"));
    writeBytes(dir / "junk.dbf", "not a table");
    // A missing or unreadable file is not reported as in use.
    EXPECT_FALSE(DBaseInUse(dir / "junk.dbf"));  // damaged is not "in use"
}

TEST(Table, SharedHoldersSeeEachOthersRecordsAndLockEditedOnes) {
    TempDir dir;
    fs::path p = videoTable(dir.path(), "V.DBF", 2);
    Table a, b;
    a.setPath(p);
    b.setPath(p);
    a.open();
    b.open();
    appendVideos(a, 3, 4);
    // b's append becomes record 5, after a's records 3 and 4.
    appendVideos(b, 5, 5);  // b appends after a's records, never over them
    EXPECT_EQ(b.recNo(), 5);
    EXPECT_EQ(b.physicalRecordCount(), 5);
    EXPECT_EQ(a.recordCount(), 4);
    // a's count stays at 4 until refresh() picks up b's record.
    a.refresh();
    EXPECT_EQ(a.recordCount(), 5);
    EXPECT_EQ(a.valueAt(5, 0), titleOf(5));
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(b.valueAt(r, 0), titleOf(r));

    a.moveToRecNo(2);
    b.moveToRecNo(2);
    a.edit();
    // While a is editing record 2, b can neither edit nor delete it. After a posts, b's edit reads
    // the title a wrote.
    EXPECT_THROW(b.edit(), DatabaseError);
    EXPECT_THROW(b.deleteRecord(), DatabaseError);
    a.setString("Title", "by a");
    a.post();
    b.edit();  // free again, and b edits what is in the file now
    EXPECT_EQ(b.asString("Title"), "by a");
    b.cancel();
}

TEST(Table, PackRemovesDeletedRecordsAndRebuildsTheTags) {
    TempDir dir;
    Table t;
    fs::path p = indexedVideoTable(t, dir.path(), 10);
    t.setExclusive(true);
    t.open();
    // Deleting records 2, 5 and 9 from ten leaves seven once pack has run.
    for (int r : {2, 5, 9}) {
        ASSERT_TRUE(t.moveToRecNo(r));
        t.deleteRecord();
    }
    t.pack();
    EXPECT_EQ(t.physicalRecordCount(), 7);
    EXPECT_EQ(t.deletedCount(), 0);
    EXPECT_EQ(t.tagStatus("NewIndex"), Table::TagStatus::Current);
    std::vector<std::string> seen = titles(t);
    std::vector<std::string> want;
    for (int i : {1, 3, 4, 6, 7, 8, 10}) want.push_back(titleOf(i));
    std::sort(want.begin(), want.end(), [](auto& a, auto& b) { return upperCp1252(a) < upperCp1252(b); });
    EXPECT_EQ(seen, want);
    // Still held exclusively after the file was replaced.
    EXPECT_TRUE(DBaseInUse(p));
    t.close();

    std::string bytes = readBytes(p);
    const uint32_t headerLength = uint8_t(bytes[8]) | uint8_t(bytes[9]) << 8;
    const uint32_t recordLength = uint8_t(bytes[10]) | uint8_t(bytes[11]) << 8;
    // The file size is header + 7 records + the 0x1A byte, and the header count at offset 4
    // matches.
    EXPECT_EQ(bytes.size(), headerLength + 7 * recordLength + 1);
    EXPECT_EQ(u32At(bytes, 4), 7u);
    EXPECT_EQ(uint8_t(bytes[28]), 1);
    // No temporary file with .pack- in its name is left in the directory.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".pack-"), std::string::npos) << e.path();
}

TEST(Table, PathsUseTheNameUpToTheFirstPeriodAndFindCompanionsInAnyCase) {
    TempDir dir;
    fs::path p = dir / "MY.VIDEOS.DBF";
    Table::createVideoTable(p);
    Table t;
    t.setPath(p);
    EXPECT_EQ(t.path(), p);
    // The table name stops at the first period: MY.VIDEOS.DBF gives MY.
    EXPECT_EQ(t.tableName(), "MY");
    EXPECT_EQ(t.basePath(), dir / "MY");
    EXPECT_EQ(t.companionPath(".INI"), dir / "MY.INI");
    // Once my.ini exists, companionPath returns that file rather than the upper-case name.
    writeBytes(dir / "my.ini", "");
    EXPECT_EQ(t.companionPath(".INI"), dir / "my.ini");

    // A table copied from Windows with a lower-case name, asked for in upper case.
    Table::createVideoTable(dir / "master.dbf");
    Table m;
    // Asking for MASTER.DBF resolves to the existing master.dbf.
    m.setPath(dir / "MASTER.DBF");
    EXPECT_EQ(m.path(), dir / "master.dbf");
    m.addIndex("NewIndex", "Title");
    EXPECT_TRUE(fs::exists(dir / "MASTER.MDX"));
    // The index is created as MASTER.MDX. After it is renamed to lower case, its tags are still
    // found.
    fs::rename(dir / "MASTER.MDX", dir / "master.mdx");
    EXPECT_EQ(m.indexTags(), std::vector<std::string>{"NEWINDEX"});
}

TEST(Table, CreateReplacesAnUnheldTableAndItsIndex) {
    TempDir dir;
    fs::path p = videoTable(dir.path(), "V.DBF", 3);
    Table t;
    t.setPath(p);
    t.addIndex("NewIndex", "Title");
    // create replaces the unheld table's fields and removes its V.MDX. Field names come back
    // upper-cased.
    Table::create(p, {{"Name", FieldKind::Text, 20}, {"Count", FieldKind::Whole, 0}, {"When", FieldKind::Date, 0}});
    EXPECT_FALSE(fs::exists(dir / "V.MDX"));
    t.open();
    EXPECT_EQ(t.fieldCount(), 3);
    EXPECT_EQ(t.fieldName(1), "COUNT");
    EXPECT_EQ(t.recordCount(), 0);

    // Not while someone holds it.
    EXPECT_THROW(Table::createVideoTable(p), TableInUseError);
    t.close();
    // Three definitions are refused: a name containing a space, a zero width, and two names that
    // differ only in case. None of them leaves a file.
    EXPECT_THROW(Table::create(dir / "bad.dbf", {{"Bad Name", FieldKind::Text, 5}}), DatabaseError);
    EXPECT_THROW(Table::create(dir / "bad.dbf", {{"A", FieldKind::Text, 0}}), DatabaseError);
    EXPECT_THROW(Table::create(dir / "bad.dbf", {{"A", FieldKind::Text, 5}, {"a", FieldKind::Text, 5}}), DatabaseError);
    EXPECT_FALSE(fs::exists(dir / "bad.dbf"));
}

TEST(Table, DeletingRunsOfRecordsKeepsTheOrderAndThePosition) {
    TempDir dir;
    Table t;
    fs::path p = indexedVideoTable(t, dir.path(), 30);
    t.open();
    std::vector<std::string> before = titles(t);
    // Delete every other record while walking in index order.
    std::vector<std::string> kept;
    // Positions 0, 2, 4 and so on are deleted. deleteRecord itself moves to the next record, so
    // only kept records call next(). Half of the 30 remain.
    t.first();
    for (size_t i = 0; i < before.size(); ++i) {
        ASSERT_EQ(t.asString("Title"), before[i]);
        if (i % 2 == 0) {
            t.deleteRecord();  // the next record becomes current
        } else {
            kept.push_back(before[i]);
            t.next();
        }
    }
    EXPECT_EQ(titles(t), kept);
    EXPECT_EQ(t.recordCount(), 15);
    // Delete from the end: the new last record becomes current each time.
    t.last();
    // Records kept[14] down to kept[5] are deleted from the end, one at a time, leaving kept[4]
    // current.
    for (size_t i = kept.size(); i-- > 5;) {
        ASSERT_EQ(t.asString("Title"), kept[i]);
        t.deleteRecord();
    }
    EXPECT_EQ(t.asString("Title"), kept[4]);
    t.first();
    while (t.recordCount() > 0) t.deleteRecord();
    // With no live records, recNo is 0, both eof and bof hold, and deleteRecord throws.
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_TRUE(t.eof());
    EXPECT_TRUE(t.bof());
    EXPECT_THROW(t.deleteRecord(), DatabaseError);
    t.close();
    t.open();
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_EQ(t.deletedCount(), 30);
}

// Records collected by an append batch read, change and delete as if they were written, and
// are all in the file once the batch ends.
TEST(AppendBatch, CollectedRecordsBehaveAsWrittenOnes) {
    TempDir dir;
    Table t;
    openNewVideoTable(t, dir / "B.DBF");
    t.orderBy("UPPER(TITLE)");
    {
        // While the batch is pending, its 100 records count, read by number, walk in order, and
        // can be edited and deleted.
        Table::AppendBatch batch(t);
        appendVideos(t, 1, 100);
        EXPECT_TRUE(batch.pending());
        EXPECT_EQ(t.recordCount(), 100);
        EXPECT_EQ(t.valueAt(50, t.fieldIndex("Title")), titleOf(50));
        int walked = 0;
        for (t.first(); !t.eof(); t.next()) ++walked;
        EXPECT_EQ(walked, 100);
        ASSERT_TRUE(t.moveToRecNo(60));
        t.edit();
        t.setString("Title", "changed");
        t.post();
        ASSERT_TRUE(t.moveToRecNo(70));
        t.deleteRecord();
        appendVideos(t, 101, 200);
        // flush writes what has been collected and the batch carries on. end() writes the rest.
        t.flush();  // writes what was collected, the batch goes on
        appendVideos(t, 201, 210);
        batch.end();
        EXPECT_FALSE(batch.pending());
    }
    t.close();
    t.open();
    EXPECT_EQ(t.problem(), "");
    // 210 records are written and record 70 is deleted, so 209 are live.
    EXPECT_EQ(t.physicalRecordCount(), 210);
    EXPECT_EQ(t.recordCount(), 209);
    EXPECT_TRUE(t.isDeleted(70));
    EXPECT_EQ(t.valueAt(60, t.fieldIndex("Title")), "changed");
    EXPECT_EQ(t.valueAt(150, t.fieldIndex("Title")), titleOf(150));
    EXPECT_EQ(t.valueAt(210, t.fieldIndex("Title")), titleOf(210));
}

TEST(Table, PassesOverLargeTablesGiveTheSameResultOnTwoThreads) {
    // Large enough for the index pass, the key sort and a filter's test on record bytes to
    // share the records out between two threads.
    TempDir dir;
    const int n = 60000;
    const fs::path p = dir / "V.DBF";
    {
        Table t;
        openNewVideoTable(t, p);
        appendVideosInBlocks(t, 1, n);
        // Every ninth record from 5 is deleted (5, 14, 23, ...), the same rule the expected list
        // skips.
        for (int r = 5; r <= n; r += 9) {
            ASSERT_TRUE(t.moveToRecNo(r));
            t.deleteRecord();
        }
        t.close();
        t.addIndex("NewIndex", "Upper(Left(Title,40))+STR(Year,12,0)");
    }
    // What the order must be: live records by upper-case title, then year, then number.
    struct Want {
        std::string key;
        int recNo;
    };
    std::vector<Want> want;
    for (int i = 1; i <= n; ++i) {
        if (i >= 5 && (i - 5) % 9 == 0) continue;
        // The key mirrors Upper(Left(Title,40))+STR(Year,12,0): the upper-cased title padded to 40
        // characters, then the year right-aligned in 12 by %12d. Ties fall to the record number.
        std::string key = titleOf(i);
        for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
        key.resize(40, ' ');
        char year[13];
        std::snprintf(year, sizeof year, "%12d", 1900 + i % 100);
        want.push_back({key + year, i});
    }
    std::sort(want.begin(), want.end(), [](const Want& a, const Want& b) {
        return a.key != b.key ? a.key < b.key : a.recNo < b.recNo;
    });
    auto hasSeven = [](std::string_view title) { return title.find('7') != std::string_view::npos; };
    std::vector<std::string> wantTitles, wantFiltered;
    for (const Want& w : want) {
        wantTitles.push_back(titleOf(w.recNo));
        if (hasSeven(wantTitles.back())) wantFiltered.push_back(wantTitles.back());
    }

    Table t;
    t.setPath(p);
    t.setIndexName("NewIndex");
    // The first walk takes its order from the tag in V.MDX. orderBy then builds the same order
    // from the records.
    t.open();
    EXPECT_EQ(titles(t), wantTitles);
    t.orderBy("Upper(Left(Title,40))+STR(Year,12,0)");  // built from the records this time
    EXPECT_EQ(titles(t), wantTitles);

    const FieldInfo title = t.fieldInfo(t.fieldIndex("Title"));
    Table::Filter filter = [&](Table& tb) { return hasSeven(tb.asString("Title")); };
    // The second test reads Title straight from raw record bytes at the field's offset and length,
    // the form the test's own comment names for the two-thread pass. The later setFilter gives
    // only the per-record test, and it must find the same rows.
    t.setFilter(filter, [&](const char* record) {
        return hasSeven(std::string_view(record + title.offset, size_t(title.length)));
    });
    EXPECT_EQ(titles(t), wantFiltered);
    t.setFilter(filter);  // the same filter asked record by record
    EXPECT_EQ(titles(t), wantFiltered);
}

TEST(Table, AFilterOnALargeTableFindsItsRowsOnlyAsFarAsTheyAreAskedFor) {
    TempDir dir;
    const int n = 30000;
    const fs::path p = dir / "V.DBF";
    Table t;
    openNewVideoTable(t, p);
    appendVideosInBlocks(t, 1, n);
    t.orderBy("Upper(Left(Title,40))");
    // Titles ending in 3: every tenth record.
    std::vector<int> want;
    // Titles ending in 3 belong to records 3, 13, 23 and so on. stable_sort keeps record-number
    // order among equal upper-case titles.
    for (int i = 3; i <= n; i += 10) want.push_back(i);
    auto upper = [](std::string s) {
        for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    std::stable_sort(want.begin(), want.end(), [&](int a, int b) { return upper(titleOf(a)) < upper(titleOf(b)); });
    const FieldInfo title = t.fieldInfo(t.fieldIndex("Title"));
    // Trailing spaces are trimmed because the raw field is space-padded to its width.
    auto endsInThree = [](std::string_view text) {
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        return !text.empty() && text.back() == '3';
    };
    // asked counts calls to the per-record test. Staying under 200 shows that only the start of
    // the order was examined.
    int asked = 0;
    auto install = [&] {
        t.setFilter([&](Table& tb) { return ++asked, endsInThree(tb.asString("Title")); },
                    [&](const char* record) {
                        return endsInThree(std::string_view(record + title.offset, size_t(title.length)));
                    });
    };
    install();

    // The first row, a row by number, steps and the current row look at the start only.
    EXPECT_FALSE(t.rowsComplete());
    EXPECT_EQ(t.recNo(), want[0]);
    EXPECT_EQ(t.rowsFound(5), 5);
    EXPECT_EQ(t.recNoAtRow(3), want[3]);
    t.next();
    t.next();
    EXPECT_EQ(t.recNo(), want[2]);
    EXPECT_EQ(t.currentRow(), 2);
    t.prior();
    EXPECT_EQ(t.recNo(), want[1]);
    EXPECT_TRUE(t.moveToRow(4));
    EXPECT_EQ(t.recNo(), want[4]);
    EXPECT_FALSE(t.rowsComplete());
    EXPECT_LT(asked, 200) << "only the beginning of the order was looked at";

    // The count finds them all: the same rows, in the same order.
    EXPECT_EQ(t.recordCount(), int(want.size()));
    EXPECT_TRUE(t.rowsComplete());
    std::vector<int> rows;
    for (int row = 0; row < t.rowCount(); ++row) rows.push_back(t.recNoAtRow(row));
    EXPECT_EQ(rows, want);
    EXPECT_EQ(t.currentRow(), 4);

    // A record changed while the rows are still being found: the rows follow the change.
    install();
    EXPECT_EQ(t.rowsFound(3), 3);
    ASSERT_TRUE(t.moveToRecNo(want[1]));
    t.edit();
    t.setString("Title", "No longer matching");
    t.post();
    EXPECT_EQ(t.rowsFound(2), 2);
    EXPECT_EQ(t.recNoAtRow(1), want[2]);
    EXPECT_EQ(t.recordCount(), int(want.size()) - 1);
    // The last row and a record not found yet find every row.
    install();
    // Both last() and rowOf on a record beyond the rows found so far complete the search.
    t.last();
    EXPECT_EQ(t.recNo(), want.back());
    EXPECT_TRUE(t.rowsComplete());
    install();
    EXPECT_EQ(t.rowOf(want[want.size() / 2]), int(want.size() / 2) - 1);  // want[1] is gone
    EXPECT_TRUE(t.rowsComplete());
}
