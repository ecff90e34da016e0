// Key expressions: evaluation of each function on raw record bytes, key widths, blanks,
// Windows-1252 upper case, and the errors that reject an expression.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/db/DatabaseError.h"
#include "core/db/KeyExpression.h"

namespace rv::db {
namespace {

// A small table layout: deletion flag at byte 0, then the fields in order.
std::vector<KeyField> layout() {
    // The third value of each field is only a placeholder, because the loop below overwrites every
    // field's offset.
    std::vector<KeyField> fields = {
        {"TITLE", 'C', 0, 60, 0},     {"STAR1", 'C', 0, 25, 0},  {"YEAR", 'N', 0, 4, 0},
        {"LISTPRICE", 'N', 0, 12, 2}, {"PURCHDATE", 'D', 0, 8, 0}, {"CATEGORY", 'C', 0, 20, 0},
        {"YEARTEXT", 'C', 0, 6, 0},
    };
    // Offsets start at 1 because byte 0 holds the deletion flag. Traced through: TITLE 1, STAR1
    // 61, YEAR 86, LISTPRICE 90, PURCHDATE 102, CATEGORY 110 and YEARTEXT 130, so a record is 136
    // bytes long.
    int offset = 1;
    for (auto& f : fields) {
        f.offset = offset;
        offset += f.length;
    }
    return fields;
}

// A record with the given stored texts: character fields left aligned, numbers right aligned,
// everything else blank.
std::string record(const std::map<std::string, std::string>& values) {
    auto fields = layout();
    // The record is as long as the last field's offset plus its length (130 + 6 = 136). It starts
    // as all spaces, so the deletion flag and every field not named in `values` stay blank.
    std::string rec(static_cast<size_t>(fields.back().offset + fields.back().length), ' ');
    for (const auto& [name, value] : values) {
        for (const auto& f : fields) {
            if (f.name != name) continue;
            // A value wider than its field is cut to the field's width, so it never spills into
            // the next field.
            std::string cell = value.substr(0, static_cast<size_t>(f.length));
            // Numeric texts are placed at the right end of the field. For example, "19.95" in the
            // 12-byte LISTPRICE goes at 90 + 7, filling bytes 97 to 101. A name that matches no
            // field is skipped, because the inner loop finds nothing to replace.
            size_t at = f.type == 'N' ? f.length - cell.size() : 0;
            rec.replace(static_cast<size_t>(f.offset) + at, cell.size(), cell);
        }
    }
    return rec;
}

// Compiles against the standard layout with no tag key length given, then evaluates the key on a
// record built from `values`.
std::string keyOf(const std::string& expression, const std::map<std::string, std::string>& values) {
    return KeyExpression::compile(expression, layout()).key(record(values));
}

TEST(KeyExpression, EvaluatesEachFunction) {
    struct Case {
        const char* expression;
        std::map<std::string, std::string> values;
        std::string key;
    };
    // Worked rows: STR(ListPrice,8,1) rounds 19.95 to "20.0" and right-aligns it in 8 bytes. A
    // width too narrow for the number gives that many asterisks, as with STR(Year,3). STR without
    // a width yields 10 characters. -0.04 rounded to one decimal shows no minus sign.
    const std::vector<Case> cases = {
        {"Star1", {{"STAR1", "Cary Grant"}}, "Cary Grant" + std::string(15, ' ')},
        {"Left(Star1,4)", {{"STAR1", "Cary Grant"}}, "Cary"},
        {"Upper(Left(Star1,6))", {{"STAR1", "Cary Grant"}}, "CARY G"},
        // Left beyond the field's width pads with spaces, keeping every key the same length.
        {"Left(Category,26)", {{"CATEGORY", "Drama"}}, "Drama" + std::string(21, ' ')},
        {"upper ( left ( title , 3 ) )", {{"TITLE", "rear window"}}, "REA"},
        {"STR(ListPrice,12,2)", {{"LISTPRICE", "19.95"}}, "       19.95"},
        {"STR(ListPrice,12,2)", {{"LISTPRICE", "7"}}, "        7.00"},
        {"STR(ListPrice,8,1)", {{"LISTPRICE", "19.95"}}, "    20.0"},
        {"STR(ListPrice,8,1)", {{"LISTPRICE", "-19.95"}}, "   -20.0"},
        {"STR(ListPrice,8,1)", {{"LISTPRICE", "-0.04"}}, "     0.0"},
        {"STR(ListPrice,6,0)", {{"LISTPRICE", "999.5"}}, "  1000"},
        {"STR(Year,12,0)", {{"YEAR", "1954"}}, "        1954"},
        {"STR(Year)", {{"YEAR", "1954"}}, "      1954"},
        {"STR(Year,3)", {{"YEAR", "1954"}}, "***"},
        {"STR(Year,6,0)", {{"YEAR", "0042"}}, "    42"},
        {"STR(Year,6,0)", {{"YEAR", "-0"}}, "     0"},
        {"STR(Year,6,0)", {{"YEAR", "+7"}}, "     7"},
        {"STR(Year,4,0)", {{"YEAR", "-123"}}, "-123"},
        {"STR(Year,3,0)", {{"YEAR", "-123"}}, "***"},
        {"STR(Year,6,0)", {{"YEAR", "-"}}, "     0"},
        {"STR(ListPrice,5,2)", {{"LISTPRICE", "123.45"}}, "*****"},
        // Blank numbers are blanks, which sort before every number.
        {"STR(Year,12,0)", {}, std::string(12, ' ')},
        {"STR(ListPrice,12,2)", {}, std::string(12, ' ')},
        // A character field read as a number: its leading number, 0 when it has none.
        {"STR(YearText,6,0)", {{"YEARTEXT", "1960s"}}, "  1960"},
        {"STR(YearText,6,0)", {{"YEARTEXT", "n/a"}}, "     0"},
        {"STR(YearText,6,1)", {{"YEARTEXT", "1.5E2"}}, " 150.0"},
        {"DTOS(PurchDate)", {{"PURCHDATE", "19970305"}}, "19970305"},
        {"DTOS(PurchDate)", {}, std::string(8, ' ')},
        // Left and Upper on numeric and date fields work on their stored text.
        {"Upper(Left(Year,20))", {{"YEAR", "1954"}}, "1954" + std::string(16, ' ')},
        {"Left(PurchDate,4)", {{"PURCHDATE", "19970305"}}, "1997"},
        {"Upper(Left(Category,5))+Upper(Left(Star1,5))+DTOS(PurchDate)+STR(ListPrice,12,2)",
         {{"CATEGORY", "drama"}, {"STAR1", "grace"}, {"PURCHDATE", "19970305"}, {"LISTPRICE", "5.5"}},
         "DRAMAGRACE19970305        5.50"},
    };
    // Streaming the expression into the failure message identifies which row of the table failed.
    for (const auto& c : cases) {
        EXPECT_EQ(keyOf(c.expression, c.values), c.key) << c.expression;
    }
}

TEST(KeyExpression, EvaluatesTheFunctionsOfOtherProgramsTags) {
    struct Case {
        const char* expression;
        std::map<std::string, std::string> values;
        std::string key;
        int length;  // the key length the tag was built with; 0: the expression's own
    };
    // SUBSTR counts from 1: "Documentary" at 3 for 4 gives "cume". Without a length it runs to the
    // end of the 20-byte field, giving 3 bytes from position 18. Trimmed results take the tag's
    // length: "Cary Grant" + "1960s " is exactly 16, while 24 pads with spaces and 13 cuts.
    const std::vector<Case> cases = {
        {"SUBSTR(Category,3,4)", {{"CATEGORY", "Documentary"}}, "cume", 0},
        {"SUBSTR(Category,18)", {{"CATEGORY", "Documentary"}}, "   ", 0},  // the rest: 3 bytes
        {"SUBSTR(YearText,5,9)", {{"YEARTEXT", "1960s"}}, "s ", 0},       // cut at the field's end
        {"RIGHT(YearText,3)", {{"YEARTEXT", "1960s"}}, "0s ", 0},         // trailing blanks count
        {"RIGHT(TRIM(YearText),3)", {{"YEARTEXT", "1960s"}}, "60s   ", 6},
        {"RIGHT(YearText,10)", {{"YEARTEXT", "1960s"}}, "1960s ", 0},
        {"TRIM(Star1)+YearText", {{"STAR1", "Cary Grant"}, {"YEARTEXT", "1960s"}}, "Cary Grant1960s ", 16},
        {"RTRIM(Star1)+YearText", {{"STAR1", "Cary Grant"}, {"YEARTEXT", "1960s"}}, "Cary Grant1960s         ", 24},
        {"LTRIM(STR(Year,10))+YearText", {{"YEAR", "1954"}, {"YEARTEXT", "x"}}, "1954x" + std::string(11, ' '), 16},
        {"ALLTRIM(Left(YearText,5))", {{"YEARTEXT", " ab "}}, "ab   ", 0},
        // Too long for the tag's key length: cut to it.
        {"TRIM(Star1)+Category", {{"STAR1", "Cary Grant"}, {"CATEGORY", "Comedy"}}, "Cary GrantCom", 13},
        {"UPPER(TRIM(Star1))+YearText", {{"STAR1", "cary"}, {"YEARTEXT", "x"}}, "CARYx" + std::string(3, ' '), 8},
        {"DESCEND(Left(YearText,3))", {{"YEARTEXT", "AZ"}}, "\xBF\xA6\xE0", 0},
        {"DESCEND(DTOS(PurchDate))", {{"PURCHDATE", "19970305"}}, "\xCF\xC7\xC7\xC9\xD0\xCD\xD0\xCB", 0},
        {"DTOC(PurchDate)", {{"PURCHDATE", "19970305"}}, "03/05/97", 0},
        {"DTOC(PurchDate)", {}, "  /  /  ", 0},
        {"STR(VAL(YearText),6)", {{"YEARTEXT", "1960s"}}, "  1960", 0},
        {"STR(VAL(SUBSTR(YearText,3)),4,1)", {{"YEARTEXT", "192.5"}}, " 2.5", 0},
        {"str(val(trim(YearText)),6,1)", {{"YEARTEXT", "-3"}}, "  -3.0", 0},
    };
    for (const auto& c : cases) {
        // The third argument is the key length the tag was built with. Rows with 0 leave the
        // length to the expression itself.
        const auto e = KeyExpression::compile(c.expression, layout(), c.length);
        EXPECT_EQ(e.key(record(c.values)), c.key) << c.expression;
        // The reported key length must match the key actually produced, so padding or cutting to
        // the tag's length shows in both.
        EXPECT_EQ(e.keyLength(), static_cast<int>(c.key.size())) << c.expression;
    }
    // A fixed-length expression keeps its own length whatever the tag says.
    EXPECT_EQ(KeyExpression::compile("Left(Title,5)", layout(), 40).keyLength(), 5);
    // A trimmed expression too long for a key needs the tag's length.
    EXPECT_THROW(KeyExpression::compile("TRIM(Title)+Title", layout()), DatabaseError);
    EXPECT_EQ(KeyExpression::compile("TRIM(Title)+Title", layout(), 100).keyLength(), 100);
}

TEST(KeyExpression, UpperCasesWindows1252LettersOnly) {
    // à é ñ ÿ š œ ž become À É Ñ Ÿ Š Œ Ž; ß, µ, ÷ and digits stay.
    EXPECT_EQ(upperCp1252("\xE0\xE9\xF1\xFF\x9A\x9C\x9E"), "\xC0\xC9\xD1\x9F\x8A\x8C\x8E");
    EXPECT_EQ(upperCp1252("\xDF\xB5\xF7" "09 z"), "\xDF\xB5\xF7" "09 Z");
    // The same Windows-1252 upper-casing applies when Upper is used inside a key expression.
    EXPECT_EQ(keyOf("Upper(Left(Star1,6))", {{"STAR1", "b\xE9la L"}}), "B\xC9LA L");
}

// Keys compare as plain byte strings. Upper makes "alpha" and "Alpha" equal, so the year decides
// between them. A missing year is 12 spaces, which sort before any digits, so "ALPHA" with no year
// comes first. Any "BETA" key follows every "ALPHA" key.
TEST(KeyExpression, KeysCompareCaseInsensitivelyAndBlanksFirst) {
    auto expression = KeyExpression::compile("Upper(Left(Title,10))+STR(Year,12,0)", layout());
    std::string a = expression.key(record({{"TITLE", "alpha"}, {"YEAR", "1990"}}));
    std::string b = expression.key(record({{"TITLE", "Alpha"}, {"YEAR", "2001"}}));
    std::string blank = expression.key(record({{"TITLE", "ALPHA"}}));
    std::string c = expression.key(record({{"TITLE", "beta"}, {"YEAR", "1"}}));
    EXPECT_LT(blank, a);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
}

TEST(KeyExpression, KeyLengthOfTheProgramsExpressions) {
    // The widths the sort order builds: 80 of text in total, plus 12 per number, 8 per date.
    struct Case {
        const char* expression;
        int length;
    };
    for (const Case& c : std::vector<Case>{
             {"Upper(Left(Title,80))", 80},
             {"Upper(Left(Title,40))+STR(Year,12,0)", 52},
             {"Upper(Left(Category,20))+Upper(Left(Star1,20))+DTOS(PurchDate)+STR(ListPrice,12,2)", 60},
             {"Upper(Left(Title,20))+Upper(Left(Star1,20))+Upper(Left(Category,20))+Upper(Left(YearText,20))", 80},
             {"Upper(Left(Title,26))+Upper(Left(Star1,26))+Upper(Left(Category,26))", 78},
         }) {
        auto expression = KeyExpression::compile(c.expression, layout());
        EXPECT_EQ(expression.keyLength(), c.length) << c.expression;
        // Even a record with every field blank yields a key of exactly the computed length. For
        // example, the third row is 20 + 20 + 8 + 12 = 60.
        EXPECT_EQ(expression.key(record({})).size(), static_cast<size_t>(c.length)) << c.expression;
        // text() returns the expression exactly as it was written, with its original case and
        // spacing.
        EXPECT_EQ(expression.text(), c.expression);
    }
}

// Fields lying beyond the end of a short record read as spaces. The key is 5 + 8 + 4 = 17 bytes.
TEST(KeyExpression, ShortOrEmptyRecordsGiveSpacesNotGarbage) {
    auto expression = KeyExpression::compile("Upper(Left(Title,5))+DTOS(PurchDate)+STR(Year,4)", layout());
    // An empty record has not even the deletion byte, so every field is absent.
    EXPECT_EQ(expression.key(""), std::string(17, ' '));
    // Byte 0 is the deletion flag, so Title reads "abc" followed by spaces past the record's end.
    // That gives "ABC", then 2 spaces for the rest of the Left, then 8 + 4 blank bytes.
    EXPECT_EQ(expression.key(std::string(" abc")), "ABC" + std::string(14, ' '));
}

// Reassigning `first` after the copy must not change what `copy` evaluates, nor its length of 3.
TEST(KeyExpression, CopiesAreIndependent) {
    auto first = KeyExpression::compile("Left(Title,3)", layout());
    KeyExpression copy = first;
    first = KeyExpression::compile("DTOS(PurchDate)", layout());
    EXPECT_EQ(copy.key(record({{"TITLE", "Vertigo"}})), "Ver");
    EXPECT_EQ(first.keyLength(), 8);
}

// Each bad expression must throw DatabaseError whose message contains the given phrase. For
// example, Title+Star1+Left(Category,20) is 60 + 25 + 20 = 105 bytes, and Left 99 + Left 2 is 101,
// both past the 100-byte limit.
TEST(KeyExpression, RejectsBadExpressionsWithAReadableMessage) {
    struct Case {
        const char* expression;
        const char* mentions;
    };
    for (const Case& c : std::vector<Case>{
             {"", "empty"},
             {"   ", "empty"},
             {"Upper(Left(Nosuch,20))", "unknown field \"Nosuch\""},
             {"Lower(Title)", "unknown function \"Lower\""},
             {"Left(Title,0)", "Left takes 1 to 254"},
             {"Left(Title,255)", "Left takes 1 to 254"},
             {"Left(Title)", "\",\" expected"},
             {"Left(Title,x)", "a length expected"},
             {"Upper(Title", "\")\" expected"},
             {"Title Star1", "\"+\" expected"},
             {"Title+", "name expected"},
             {"+Title", "unexpected \"+\""},
             {"Title,Star1", "\"+\" expected"},
             {"DTOS(Title)", "DTOS needs a date field"},
             {"STR(PurchDate,8)", "STR needs a numeric field"},
             {"STR(Year,0)", "STR takes a length"},
             {"STR(ListPrice,3,2)", "cannot show 2 decimals"},
             {"Title+Star1+Left(Category,20)", "at most 100"},
             {"Upper(Left(Title,99))+Upper(Left(Star1,2))", "at most 100"},
             {"VAL(YearText)", "VAL gives a number"},
             {"STR(VAL(PurchDate)", "\")\" expected"},
             {"SUBSTR(Title,0,3)", "SUBSTR needs a start of 1 to 255, not 0"},
             {"SUBSTR(Title,2,0)", "SUBSTR needs a length of 1 to 255"},
             {"SUBSTR(Title)", "\",\" expected"},
             {"RIGHT(Title,0)", "RIGHT needs a length of 1 to 254"},
             {"DTOC(Title)", "DTOC needs a date field"},
             {"SOUNDEX(Title)", "unknown function \"SOUNDEX\""},
         }) {
        try {
            KeyExpression::compile(c.expression, layout());
            // Reached only when compile accepted the expression, which counts as a failure without
            // stopping the loop.
            ADD_FAILURE() << "accepted: " << c.expression;
        } catch (const DatabaseError& e) {
            // Only a substring is required, so a message may carry more text around the phrase.
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
                << c.expression << " -> " << e.what();
        }
    }
}

// Builds 5000 nested Upper calls around Title. Compiling must throw DatabaseError rather than
// crash.
TEST(KeyExpression, DeepNestingIsRejectedNotACrash) {
    std::string expression;
    for (int i = 0; i < 5000; ++i) expression += "Upper(";
    expression += "Title";
    for (int i = 0; i < 5000; ++i) expression += ")";
    EXPECT_THROW(KeyExpression::compile(expression, layout()), DatabaseError);
}

// A bare zero-width field would give an empty key, which compile refuses. Left still pads the
// missing bytes to its own width of 2 spaces.
TEST(KeyExpression, AFieldOfNoBytesMakesNoKey) {
    std::vector<KeyField> fields = {{"EMPTY", 'C', 1, 0, 0}};
    EXPECT_THROW(KeyExpression::compile("Empty", fields), DatabaseError);
    EXPECT_EQ(KeyExpression::compile("Left(Empty,2)", fields).key(" "), "  ");
}

TEST(KeyExpression, FieldNamesMatchWhateverTheirCaseOrPadding) {
    // The stored field name carries trailing NUL bytes and mixed case. Both "TITLE" and "title"
    // must still match it, and each reads the 10 bytes at offset 1.
    std::vector<KeyField> fields = {{std::string("Title\0\0", 7), 'C', 1, 10, 0}};
    auto expression = KeyExpression::compile("TITLE+title", fields);
    EXPECT_EQ(expression.key(" abcdefghij"), "abcdefghijabcdefghij");
}

}  // namespace
}  // namespace rv::db
