#pragma once
// Search and replace: one field of every record whose whole value equals a given value gets a
// new value, optionally after a question per record.  The Search and Replace window and
// `reelvane-cli replace` both run it through runSearchAndReplace().
//
// The run needs the table to itself: it closes the table, refuses when another holder has
// the file, opens it exclusively, drops the sort tag NewIndex so that the walk goes through
// the records in record order, ends a search in force, visits every record, and then
// rebuilds the tag from the sort expression, makes the changes durable and opens the table
// shared again with the search back in force.  Whatever stops the run (another holder, a
// failure while the tag is dropped, an engine error on a record), the table ends open shared
// with its sort tag and the search in force as before; the records changed before an engine
// error stay changed.
//
// Matching, by the field's dBase type:
//  - text ("C"): the whole value, letters a to z compared without regard to case (other
//    letters only in the same case); an empty search text finds empty fields;
//  - number ("N"): the value read as a number equals the search number exactly; an empty
//    field reads as 0;
//  - date ("D"): the value equals the search date; an empty field never matches.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/db/Date.h"

namespace rv::db {
class Table;
}
namespace rv::browse {
class RecordSearch;
}

namespace rv::edit {

// The kinds of field the window tells apart, from the catalogue's type letter.
enum class ReplaceKind { Text, Number, Date };  // "C", "N", "D"
ReplaceKind replaceKind(int field);              // field 1..40

// What both text boxes take once a field is chosen: the edit mask (in the masked-edit
// notation, "" for none) and the longest text.
struct ReplaceInput {
    ReplaceKind kind = ReplaceKind::Text;
    std::string_view mask;
    int maxLength = 0;
};
// Dates: two optional digits, the date separator, two optional digits, the separator, four
// required digits; numbers: up to nine characters of any kind; text: the field's width.
inline constexpr std::string_view kReplaceDateMask = "99/99/0000;1";
inline constexpr std::string_view kReplaceNumberMask = "ccccccccc;1";
ReplaceInput replaceInput(int field);

// The entries of the field list: the forty display names in catalogue order (entry k from 1
// is field k).  `displayNames` is indexed by field number (index 0 unused).
template <class Names>
std::vector<std::string> replaceFieldList(const Names& displayNames) {
    std::vector<std::string> list;
    for (int f = 1; f <= 40; ++f) list.push_back(displayNames[f]);
    return list;
}

// The window's messages.
inline constexpr std::string_view kNoFieldSelected = "No field has been selected.";
inline constexpr std::string_view kInvalidSearchValue = "Invalid search value entered.  Please correct.";
inline constexpr std::string_view kInvalidReplacementValue = "Invalid replacement value entered.  Please correct.";
inline constexpr std::string_view kInvalidSearchDate = "Invalid search date entered.  Please correct.";
inline constexpr std::string_view kInvalidReplacementDate = "Invalid replacement date entered.  Please correct.";
inline constexpr std::string_view kReplaceAborted =
    "Error in running search and replace.  Search and replace will be aborted.";
inline constexpr std::string_view kReplaceComplete = "Global Search and Replace Complete.";
inline constexpr std::string_view kReplaceCompleteTitle = "Finished";
// "Search and Replace requires exclusive use of the DBase File.  Make sure ..."
std::string replaceInUseMessage();
// The question before a change: Item = "<title>".  Change this record?
std::string replaceQuestion(std::string_view title);

// Letters a to z turned to capitals; every other byte as it is.
std::string upperAscii(std::string_view text);
// An optional sign, digits, optionally "." and at least one digit, optionally an exponent.
bool isReplaceNumber(std::string_view text);

// What the user asked for: the field (0 = none chosen), the two texts as typed, and whether
// each change is confirmed.
struct ReplaceRequest {
    int field = 0;
    std::string search;
    std::string replacement;
    bool confirm = false;
};

// The box a refusal puts the focus into.
enum class ReplaceBox { Field, Search, Replacement };

// The request checked: either the refusal to show, or the values the run compares and writes.
struct CheckedReplace {
    struct Refusal {
        std::string_view message;  // shown with the title "Error"
        ReplaceBox box;
    };
    std::optional<Refusal> refusal;
    int field = 0;
    ReplaceKind kind = ReplaceKind::Text;
    std::string searchText;       // text: trimmed and upper-cased (a to z)
    std::string replacementText;  // text and numbers: trimmed, as typed
    double searchNumber = 0;
    double replacementNumber = 0;
    db::Date searchDate;
    db::Date replacementDate;
};
// Trims both texts (spaces at both ends) and checks them by the field's kind, in the order
// the window reports: no field, then the search text, then the replacement text.  Dates are
// read by `dates` (the current short date format); a text of nothing but separators and
// spaces is a blank date.
CheckedReplace checkReplace(const ReplaceRequest& request, const db::DateCodec& dates);

// Whether the current record's field matches (see the top of this file).  `index` is the
// field's position in the table.
bool replaceMatches(const db::Table& table, int index, const CheckedReplace& values);

struct ReplaceCounters {
    int processed = 0;
    int found = 0;
    int changed = 0;
};

// What the run asks of whoever started it.
class ReplaceFeedback {
public:
    virtual ~ReplaceFeedback() = default;
    // With confirmation on, before each change: true changes the record.
    virtual bool confirm(const std::string& question) = 0;
    // After each record (and at the start, all 0).
    virtual void counters(const ReplaceCounters&) {}
    // The hourglass: on while the run works, off when it stops.
    virtual void busy(bool) {}
    // The table was opened again (the viewer shows it afresh).
    virtual void tableReopened() {}
};

struct ReplaceRun {
    enum class Status {
        Refused,    // a check failed: message and box; nothing was touched
        InUse,      // another holder has the table: the in-use message
        Aborted,    // the exclusive open or dropping the tag failed: the abort message
        Failed,     // an engine error (posting the pending edit, a record, the reopen): its text
        Completed,  // the completion message
    };
    Status status = Status::Refused;
    std::string message;
    ReplaceBox box = ReplaceBox::Field;  // Refused
    ReplaceCounters counters;
    bool completed() const { return status == Status::Completed; }
};

// The whole run on the open video table (shared), in its sort order `sortExpression` ("" for
// none).  `search` is the search in force over the table, or null.  A record still being
// edited is posted first.
ReplaceRun runSearchAndReplace(db::Table& table, const std::string& sortExpression, browse::RecordSearch* search,
                               const ReplaceRequest& request, const db::DateCodec& dates,
                               ReplaceFeedback& feedback);

}  // namespace rv::edit
