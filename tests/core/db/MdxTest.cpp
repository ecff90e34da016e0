// The .MDX production index: round trips through the writer and reader, the bytes other
// dBase programs look at, refused contents, and damaged files that must read as nothing.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/db/DatabaseError.h"
#include "core/db/Mdx.h"

namespace rv::db::mdx {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder, named with the process id and the test name, so tests
// run in parallel processes do not touch each other's files.
class MdxTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("rv_mdx_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left behind by an earlier run that stopped before TearDown.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Every path lives inside the test's folder. The default name is used for the index under
    // test.
    fs::path file(const std::string& name = "VIDEOS.MDX") const { return dir_ / name; }

    // Reads the whole file as raw bytes. A file that cannot be opened yields an empty string.
    static std::string bytesOf(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void store(const fs::path& path, const std::string& bytes) {
        // Truncates first, so a shorter byte string fully replaces a longer file.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path dir_;
};

// Reads a little-endian 32-bit value by folding bytes from the highest address down. For example,
// bytes 01 00 00 00 give 1.
uint32_t get32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}
// Little-endian 16-bit read: the low byte comes first.
uint32_t get16(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8);
}
void set32(std::string& b, size_t at, uint32_t v) {
    // Writes `v` little-endian, low byte first, overwriting four existing bytes. The caller must
    // keep `at + 3` inside `b`.
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A tag of `count` entries with keys of `keyLength` bytes in ascending order; record numbers
// run backwards so that a reader mixing them up with positions is caught.
TagData makeTag(const std::string& name, int keyLength, size_t count) {
    TagData tag;
    tag.name = name;
    tag.expression = "Upper(Left(Title," + std::to_string(keyLength) + "))";
    tag.keyLength = keyLength;
    for (size_t i = 0; i < count; ++i) {
        char digits[24];
        // Keys are "K" followed by 9 digits of i / 2, so entries 0 and 1 share "K000000000" and
        // entry 2 starts "K000000001". A keyLength below 10 cuts the digits off.
        std::snprintf(digits, sizeof digits, "%09zu", i / 2);  // pairs of equal keys
        std::string key = std::string("K") + digits;
        key.resize(static_cast<size_t>(keyLength), ' ');
        // Record numbers run from `count` down to 1. With 3 entries they are 3, 2, 1.
        tag.entries.push_back(TagEntry{key, static_cast<uint32_t>(count - i)});
    }
    return tag;
}

// Compares every header field, then every entry in order. ASSERT stops at the first mismatched
// entry, so one damaged tag does not flood the output.
void expectSameTag(const TagData& got, const TagData& want) {
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.expression, want.expression);
    EXPECT_EQ(got.keyLength, want.keyLength);
    EXPECT_EQ(got.keyType, want.keyType);
    EXPECT_EQ(got.descending, want.descending);
    EXPECT_EQ(got.unique, want.unique);
    ASSERT_EQ(got.entries.size(), want.entries.size()) << want.name;
    for (size_t i = 0; i < want.entries.size(); ++i) {
        ASSERT_EQ(got.entries[i].key, want.entries[i].key) << want.name << " entry " << i;
        ASSERT_EQ(got.entries[i].recno, want.entries[i].recno) << want.name << " entry " << i;
    }
}

TEST_F(MdxTest, RoundTripsTagsOfEverySize) {
    // 0 and 1 entries, one full leaf (12 keys of 80 bytes fit a block), one more than that
    // (two leaves and a root), and enough for four levels.
    for (size_t count : {size_t{0}, size_t{1}, size_t{12}, size_t{13}, size_t{5000}}) {
        // Each pass rewrites the same file, so every read checks the file written for that count.
        MdxContents contents{"VIDEOS", {makeTag("NEWINDEX", 80, count)}};
        writeMdx(file(), contents);
        auto back = readMdx(file());
        ASSERT_TRUE(back) << count;
        EXPECT_EQ(back->tableName, "VIDEOS");
        ASSERT_EQ(back->tags.size(), 1u);
        expectSameTag(back->tags[0], contents.tags[0]);
    }
}

TEST_F(MdxTest, RoundTripsSeveralTagsWithTheirFlags) {
    TagData a = makeTag("NEWINDEX", 52, 700);
    TagData b = makeTag("BYYEAR", 12, 40);
    b.unique = true;
    TagData c = makeTag("ZDESC", 10, 300);
    c.descending = true;
    // Reversing puts the descending tag's keys in descending order.
    std::reverse(c.entries.begin(), c.entries.end());
    TagData d = makeTag("AMOUNT", 12, 3);
    // The swap leaves the numeric tag's keys unordered on purpose. It must still round-trip
    // exactly as given.
    d.keyType = 'N';  // another program's numeric tag: raw 12-byte keys kept as they are
    std::swap(d.entries[0], d.entries[2]);
    MdxContents contents{"MASTER", {a, b, c, d}};
    writeMdx(file(), contents);

    auto back = readMdx(file());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->tags.size(), 4u);
    for (size_t i = 0; i < 4; ++i) expectSameTag(back->tags[i], contents.tags[i]);

    // With `false` only the tag headers are read: names and expressions come back and entries stay
    // empty.
    auto headers = readMdx(file(), false);
    ASSERT_TRUE(headers);
    ASSERT_EQ(headers->tags.size(), 4u);
    EXPECT_EQ(headers->tags[2].name, "ZDESC");
    EXPECT_EQ(headers->tags[2].expression, c.expression);
    EXPECT_TRUE(headers->tags[2].entries.empty());
}

TEST_F(MdxTest, WritesTheDBaseIvLayout) {
    TagData tag = makeTag("newindex", 52, 30);
    tag.expression = "Upper(Left(Title,40))+STR(Year,12,0)";
    writeMdx(file(), MdxContents{"master", {tag}});
    std::string b = bytesOf(file());

    // The file is a whole number of 1024-byte blocks.
    ASSERT_EQ(b.size() % 1024, 0u);
    EXPECT_EQ(b[0], 2);
    // The table name is stored upper-cased and followed by a NUL.
    EXPECT_EQ(std::string(b.data() + 4, 7), std::string("MASTER\0", 7));
    EXPECT_EQ(get16(b, 20), 2u);     // block = 2 pages
    EXPECT_EQ(get16(b, 22), 1024u);  // of 512 bytes
    EXPECT_EQ(b[24], 1);             // production index
    EXPECT_EQ(b[26], 32);            // tag table entry length
    EXPECT_EQ(get16(b, 28), 1u);     // tags in use
    // The page count at byte 32, times 512, equals the file's size.
    EXPECT_EQ(get32(b, 32) * 512, b.size());

    // The first tag table entry starts at byte 544. Its first four bytes hold the tag header's
    // page, and its name follows at 548.
    uint32_t headerPage = get32(b, 544);
    EXPECT_EQ(headerPage, 4u);  // right after the header and tag table
    EXPECT_EQ(std::string(b.data() + 548, 9), std::string("NEWINDEX\0", 9));
    EXPECT_EQ(b[544 + 20], 'C');

    size_t h = headerPage * 512;
    EXPECT_EQ(b[h + 9], 'C');
    EXPECT_EQ(get16(b, h + 12), 52u);           // key length
    EXPECT_EQ(get16(b, h + 18), 56u);           // entry: 4 + 52, a multiple of 4
    // Keys per block: (1024 - 12) / 56 = 18.
    EXPECT_EQ(get16(b, h + 14), (1024u - 12) / 56);
    EXPECT_EQ(std::string(b.data() + h + 24), tag.expression);

    // 30 keys of 52 bytes: two leaves under a root holding one key and the trailing pointer.
    size_t root = get32(b, h) * 512;
    // A count of 1 in the root means one separator key followed by a trailing child pointer.
    EXPECT_EQ(get32(b, root), 1u);
    uint32_t left = get32(b, root + 8);
    // The second child pointer sits one 56-byte entry after the first, at root + 8.
    uint32_t right = get32(b, root + 8 + 56);
    EXPECT_NE(right, 0u);
    EXPECT_EQ(get32(b, left * 512), 15u);
    EXPECT_EQ(get32(b, right * 512), 15u);
    // The separator is the last key of the left leaf; leaves end with a zero word.
    EXPECT_EQ(std::string(b.data() + root + 12, 52), tag.entries[14].key);
    // After the 15 entries of 56 bytes, the leaf's trailing pointer word is zero. This zero is
    // what marks the block as a leaf.
    EXPECT_EQ(get32(b, left * 512 + 8 + 15 * 56), 0u);
    // The first record number of the left leaf is that of entries[0], which is 30 here because the
    // numbers run backwards.
    EXPECT_EQ(get32(b, left * 512 + 8), tag.entries[0].recno);
}

TEST_F(MdxTest, ReplacesAnExistingFileWithoutLeavingATempFile) {
    writeMdx(file(), MdxContents{"VIDEOS", {makeTag("NEWINDEX", 20, 100)}});
    writeMdx(file(), MdxContents{"VIDEOS", {makeTag("OTHER", 10, 3)}});
    auto back = readMdx(file());
    ASSERT_TRUE(back);
    ASSERT_EQ(back->tags.size(), 1u);
    EXPECT_EQ(back->tags[0].name, "OTHER");
    // Exactly one file remains in the folder, so the second write left no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    // Writing into a folder that does not exist must throw rather than fail silently.
    EXPECT_THROW(writeMdx(dir_ / "missing" / "X.MDX", MdxContents{"X", {}}), DatabaseError);
}

TEST_F(MdxTest, RefusesContentsItCannotWriteFaithfully) {
    // Each refusal must throw and also leave no file at the target path.
    auto refused = [&](MdxContents contents) {
        EXPECT_THROW(writeMdx(file(), contents), DatabaseError);
        EXPECT_FALSE(fs::exists(file()));
    };
    // The refused contents are: a key of the wrong length, keys out of order, record number 0, an
    // 11-character tag name, a 101-byte key, two names differing only in case, a 220-byte
    // expression, and 48 tags.
    TagData wrongLength = makeTag("A", 10, 3);
    wrongLength.entries[1].key = "short";
    refused({"T", {wrongLength}});
    TagData unordered = makeTag("A", 10, 3);
    std::swap(unordered.entries[0], unordered.entries[2]);
    refused({"T", {unordered}});
    TagData recordZero = makeTag("A", 10, 3);
    recordZero.entries[0].recno = 0;
    refused({"T", {recordZero}});
    refused({"T", {makeTag("ELEVENCHARS", 10, 1)}});
    refused({"T", {makeTag("A", 101, 1)}});
    refused({"T", {makeTag("A", 10, 1), makeTag("a", 10, 1)}});
    TagData longExpression = makeTag("A", 10, 1);
    longExpression.expression = std::string(220, 'X');
    refused({"T", {longExpression}});
    MdxContents tooMany{"T", {}};
    for (int i = 0; i < 48; ++i) tooMany.tags.push_back(makeTag("T" + std::to_string(i), 10, 1));
    refused(tooMany);
}

TEST_F(MdxTest, MissingOrForeignFilesReadAsNothing) {
    // A missing file, an empty file, 4096 bytes of 'x' and a folder all read as no contents rather
    // than throwing.
    EXPECT_FALSE(readMdx(file("NONE.MDX")));
    store(file(), "");
    EXPECT_FALSE(readMdx(file()));
    store(file(), std::string(4096, 'x'));
    EXPECT_FALSE(readMdx(file()));
    EXPECT_FALSE(readMdx(dir_));  // a folder
}

TEST_F(MdxTest, EveryTruncationReadsAsNothing) {
    writeMdx(file(), MdxContents{"VIDEOS", {makeTag("NEWINDEX", 80, 60)}});
    std::string whole = bytesOf(file());
    // Cuts the valid file at every multiple of 127 bytes, starting at 0. Each shorter file must
    // read as nothing.
    for (size_t length = 0; length < whole.size(); length += 127) {
        store(file(), whole.substr(0, length));
        auto back = readMdx(file());
        EXPECT_FALSE(back) << "truncated to " << length;
    }
}

TEST_F(MdxTest, DamagedTreesReadAsNothing) {
    // 2000 keys of 80 bytes need inner blocks, so the root's entry count is above zero and its
    // first pointer leads to another block.
    writeMdx(file(), MdxContents{"VIDEOS", {makeTag("NEWINDEX", 80, 2000)}});
    const std::string good = bytesOf(file());
    const size_t header = get32(good, 544) * 512;
    const size_t root = get32(good, header) * 512;
    const uint32_t rootPage = get32(good, header);
    const uint32_t firstChild = get32(good, root + 8);
    ASSERT_GT(get32(good, root), 0u);
    ASSERT_TRUE(readMdx(file()));

    struct Damage {
        const char* what;
        void (*apply)(std::string&, size_t header, size_t root, uint32_t rootPage, uint32_t firstChild);
    };
    const std::vector<Damage> damages = {
        {"root past the end", [](std::string& b, size_t h, size_t, uint32_t, uint32_t) {
             // Points the root at the first page just past the file's end.
             set32(b, h, static_cast<uint32_t>(b.size() / 512));
         }},
        {"root in the file header", [](std::string& b, size_t h, size_t, uint32_t, uint32_t) { set32(b, h, 0); }},
        {"tag header past the end", [](std::string& b, size_t, size_t, uint32_t, uint32_t) {
             set32(b, 544, 0x7FFFFFFF);
         }},
        {"child pointing at its parent", [](std::string& b, size_t, size_t r, uint32_t rootPage, uint32_t) {
             set32(b, r + 8, rootPage);
         }},
        {"grandchild pointing back up", [](std::string& b, size_t, size_t, uint32_t rootPage, uint32_t child) {
             set32(b, child * 512 + 8, rootPage);
         }},
        {"two parents share a child", [](std::string& b, size_t h, size_t r, uint32_t, uint32_t) {
             // Copies the root's first child pointer into its second entry, so two entries share
             // one block.
             size_t entry = get16(b, h + 18);
             set32(b, r + 8 + entry, get32(b, r + 8));
         }},
        {"entry count beyond the block", [](std::string& b, size_t, size_t r, uint32_t, uint32_t) {
             set32(b, r, 5000);
         }},
        {"entry count of minus one", [](std::string& b, size_t, size_t r, uint32_t, uint32_t) {
             set32(b, r, 0xFFFFFFFF);
         }},
        {"key length 0", [](std::string& b, size_t h, size_t, uint32_t, uint32_t) { b[h + 12] = 0; b[h + 13] = 0; }},
        {"entry shorter than its key", [](std::string& b, size_t h, size_t, uint32_t, uint32_t) { b[h + 18] = 40; }},
        {"entry longer than a block", [](std::string& b, size_t h, size_t, uint32_t, uint32_t) {
             b[h + 18] = 0;
             b[h + 19] = 8;
         }},
        {"unterminated expression", [](std::string& b, size_t h, size_t, uint32_t, uint32_t) {
             // Overwrites 220 bytes of the expression with 'X', leaving no terminating NUL inside
             // the field.
             std::fill(b.begin() + static_cast<long>(h) + 24, b.begin() + static_cast<long>(h) + 24 + 220, 'X');
         }},
        {"48 tags in use", [](std::string& b, size_t, size_t, uint32_t, uint32_t) { b[28] = 48; }},
        {"two tags in use, one described", [](std::string& b, size_t, size_t, uint32_t, uint32_t) { b[28] = 2; }},
        {"leaf record number 0", [](std::string& b, size_t, size_t, uint32_t, uint32_t child) {
             // Follow the leftmost path down to a leaf and clear its first record number.
             size_t at = child * 512;
             while (get32(b, at + 8 + get32(b, at) * 84) != 0) at = get32(b, at + 8) * 512;
             set32(b, at + 8, 0);
         }},
        {"keys out of order", [](std::string& b, size_t, size_t, uint32_t, uint32_t child) {
             size_t at = child * 512;
             while (get32(b, at + 8 + get32(b, at) * 84) != 0) at = get32(b, at + 8) * 512;
             // Changing the first key's first byte after "K" to 'Z' puts it after the keys that
             // follow it.
             b[at + 12] = 'Z';
         }},
        {"block size of 0", [](std::string& b, size_t, size_t, uint32_t, uint32_t) { b[20] = 0; b[21] = 0; }},
        {"block size disagreeing with its pages", [](std::string& b, size_t, size_t, uint32_t, uint32_t) {
             b[22] = 0;
             // 0x0800 is 2048, which disagrees with the 2 pages of 512 bytes recorded at byte 20.
             b[23] = 8;
         }},
        {"version 0", [](std::string& b, size_t, size_t, uint32_t, uint32_t) { b[0] = 0; }},
    };
    for (const auto& damage : damages) {
        std::string bytes = good;
        damage.apply(bytes, header, root, rootPage, firstChild);
        store(file(), bytes);
        EXPECT_FALSE(readMdx(file())) << damage.what;
    }
}

TEST_F(MdxTest, AFreshnessRecordReadsBackOnlyWhileTheFileIsUnchanged) {
    Freshness fresh;
    fresh.tableSize = 123456789012ull;
    fresh.modifiedSeconds = 1700000000;
    fresh.modifiedNanoseconds = 987654321;
    fresh.changedSeconds = 1700000001;
    fresh.changedNanoseconds = 5;
    fresh.inode = 0x1234567890ull;
    fresh.recordCount = 30000;
    // The deleted numbers are 7, 18, 29 and so on, listing every 11th record up to 30000.
    for (uint32_t r = 7; r <= 30000; r += 11) fresh.deleted.push_back(r);  // several pages of numbers
    // 30000 entries of 56 bytes each make the leaves more than a megabyte.
    const TagData tag = makeTag("NEWINDEX", 52, 30000);  // leaves over more than one megabyte
    writeMdx(file(), MdxContents{"VIDEOS", {makeTag("OTHER", 10, 40), tag}}, &fresh);

    auto stamped = StampedIndex::read(file());
    ASSERT_TRUE(stamped);
    EXPECT_TRUE(stamped->freshness().sameFile(fresh));
    EXPECT_EQ(stamped->freshness().deleted, fresh.deleted);
    // Tag names are looked up regardless of case: "NewIndex", "newindex" and "NEWINDEX" all find
    // the same tag.
    auto header = stamped->tag("NewIndex");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->expression, tag.expression);
    EXPECT_EQ(header->keyLength, 52);
    std::vector<TagEntry> leaves;
    EXPECT_TRUE(stamped->forEachEntry("newindex", [&](uint32_t recno, const char* key) {
        // Copies each key out of the callback's pointer, using the tag's 52-byte key length.
        leaves.push_back({std::string(key, 52), recno});
        return true;
    }));
    // Reuses the header fields of `tag` so expectSameTag compares only the walked entries against
    // the originals.
    TagData back = tag;
    back.entries = leaves;
    expectSameTag(back, tag);
    EXPECT_FALSE(stamped->tag("NOSUCH"));
    EXPECT_FALSE(stamped->forEachEntry("NOSUCH", [](uint32_t, const char*) { return true; }));
    // Other programs read the file as before.
    auto plain = readMdx(file());
    ASSERT_TRUE(plain);
    expectSameTag(plain->tags[1], tag);

    // Each field of the record compares.
    for (auto change : std::vector<void (*)(Freshness&)>{
             [](Freshness& f) { ++f.tableSize; }, [](Freshness& f) { ++f.modifiedNanoseconds; },
             [](Freshness& f) { ++f.changedSeconds; }, [](Freshness& f) { ++f.inode; },
             [](Freshness& f) { --f.recordCount; }}) {
        Freshness other = fresh;
        change(other);
        EXPECT_FALSE(stamped->freshness().sameFile(other));
    }

    // The table file's state written again in place (the writer changed the table after).
    Freshness later = fresh;
    later.modifiedSeconds += 1;
    later.changedNanoseconds = 77;
    // Restamping rewrites only the table state. The deleted list and the tags come back unchanged.
    ASSERT_TRUE(restampMdx(file(), later));
    auto restamped = StampedIndex::read(file());
    ASSERT_TRUE(restamped);
    EXPECT_TRUE(restamped->freshness().sameFile(later));
    EXPECT_EQ(restamped->freshness().deleted, fresh.deleted);
    auto walks = [](const StampedIndex& index) {
        return index.forEachEntry("NEWINDEX", [](uint32_t, const char*) { return true; });
    };
    EXPECT_TRUE(walks(*restamped));

    // A byte changed anywhere else (a key in a leaf, the other tag, the record count, the
    // checksum, a deleted number) fails the walk; a file without the record reads as nothing.
    const std::string good = bytesOf(file());
    // Flips one bit at several offsets. Each changed file must either fail to read or fail the
    // walk.
    for (size_t at : {good.size() / 2, size_t(3000), size_t(112), size_t(130), good.size() - 3}) {
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 0x20);
        store(file(), bad);
        auto damaged = StampedIndex::read(file());
        EXPECT_TRUE(!damaged || !walks(*damaged)) << "byte " << at;
    }
    // A file written without a freshness record cannot be read as stamped, and it cannot be
    // restamped.
    writeMdx(file(), MdxContents{"VIDEOS", {tag}});
    EXPECT_FALSE(StampedIndex::read(file()));
    EXPECT_FALSE(restampMdx(file(), fresh));
    EXPECT_FALSE(StampedIndex::read(file("NONE.MDX")));
}

TEST_F(MdxTest, TheOrderRecordGivesEachAscendingTagsNumbersWithoutTheLeaves) {
    Freshness fresh;
    fresh.recordCount = 3000;
    const TagData plain = makeTag("NEWINDEX", 52, 3000);
    TagData descending = makeTag("BACKWARDS", 12, 3000);
    descending.descending = true;
    // The descending tag's entries are arranged by arrangeEntries before writing.
    arrangeEntries(descending);
    const TagData partial = makeTag("SOME", 10, 40);  // not every record: not listed
    writeMdx(file(), MdxContents{"VIDEOS", {partial, descending, plain}}, &fresh);
    std::vector<uint32_t> want;
    // The expected order is the record numbers in leaf order, here 3000 down to 1.
    for (const TagEntry& e : plain.entries) want.push_back(e.recno);

    auto stamped = StampedIndex::read(file());
    ASSERT_TRUE(stamped);
    // Only the ascending tag that covers every record has a record order. The descending, partial
    // and unknown tags give none.
    EXPECT_EQ(stamped->recordOrder("NewIndex"), want);
    EXPECT_FALSE(stamped->recordOrder("BACKWARDS"));
    EXPECT_FALSE(stamped->recordOrder("SOME"));
    EXPECT_FALSE(stamped->recordOrder("NOSUCH"));

    // The record stands on its own checksum: a changed leaf fails the walk but not the
    // record; a changed number, a changed expression or tag name in the tag's header or
    // table entry, or a changed page number of the record fails it.
    const std::string good = bytesOf(file());
    // The plain tag is third in the tag table, so its entry is at 544 + 2 * 32. Its first four
    // bytes hold its header page.
    const uint32_t plainHeader = get32(good, 544 + 2 * 32);
    const uint32_t numbersPage = get32(good, 148 + 4);  // the one tag listed
    struct Change {
        const char* what;
        size_t at;
        bool recordHolds;
    };
    // `recordHolds` says whether recordOrder still answers after the change. The walk is expected
    // to fail for every change.
    const std::vector<Change> changes = {
        {"a key in a leaf", size_t(plainHeader) * 512 + 1024 + 8 + 4, true},
        {"a record number", size_t(numbersPage) * 512 + 4 * 1234, false},
        {"the expression", size_t(plainHeader) * 512 + 24 + 3, false},
        {"the tag name", 544 + 2 * 32 + 5, false},
        {"the numbers' page", 148 + 4, false},
    };
    for (const Change& c : changes) {
        std::string bad = good;
        // Flips the lowest bit of one byte in a fresh copy of the good file.
        bad[c.at] = static_cast<char>(bad[c.at] ^ 0x01);
        store(file(), bad);
        auto damaged = StampedIndex::read(file());
        // Every changed file must still read as a stamped index. Only what it answers differs.
        ASSERT_TRUE(damaged) << c.what;
        EXPECT_EQ(damaged->recordOrder("NEWINDEX").has_value(), c.recordHolds) << c.what;
        EXPECT_FALSE(damaged->forEachEntry("NEWINDEX", [](uint32_t, const char*) { return true; })) << c.what;
    }
    // Other programs read the file as before.
    store(file(), good);
    auto others = readMdx(file());
    ASSERT_TRUE(others);
    ASSERT_EQ(others->tags.size(), 3u);
    expectSameTag(others->tags[2], plain);
}

}  // namespace
}  // namespace rv::db::mdx
