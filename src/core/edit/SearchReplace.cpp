#include "core/edit/SearchReplace.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <optional>

#include "core/app/Formats.h"
#include "core/app/Session.h"
#include "core/browse/RecordSearch.h"
#include "core/db/DatabaseError.h"
#include "core/db/FieldCatalog.h"
#include "core/db/SortOrder.h"
#include "core/db/Table.h"
#include "core/db/VideoTable.h"
#include "core/edit/Validation.h"

namespace rv::edit {

namespace {

double numberOf(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// A date box with nothing typed: its separators and blanks only ("/  /", "-  -", ".  .").
bool isBlankDate(std::string_view text) {
    for (char c : text)
        if (c != '/' && c != '-' && c != '.' && c != ' ') return false;
    return true;
}

std::optional<db::Date> readDate(std::string_view text, const db::DateCodec& dates) {
    if (isBlankDate(text)) return std::nullopt;
    auto date = dates.parse(text);
    if (!date || date->isEmpty() || !date->isValid()) return std::nullopt;
    return date;
}

// Holds the table's display notifications while the run walks it; one notice at the end.
class QuietTable {
public:
    explicit QuietTable(db::Table& table) : table_(table) { table_.disableControls(); }
    ~QuietTable() { table_.enableControls(); }
    QuietTable(const QuietTable&) = delete;
    QuietTable& operator=(const QuietTable&) = delete;

private:
    db::Table& table_;
};

// The table back to shared use; false (with the error) when it could not be opened.
bool reopenShared(db::Table& table, std::string& error) {
    try {
        table.close();
        table.setExclusive(false);
        table.open();
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// After a failure while the tag was being dropped: the tag built again on the table held
// exclusively, or when that cannot be done (a table that cannot be changed) the tag still in
// the index file selected again, so the table reopens in its sort order.
void restoreTag(db::Table& table, const std::string& sortExpression) {
    if (table.isOpen() && table.exclusive()) {
        try {
            db::rebuildSortTag(table, sortExpression);
            return;
        } catch (...) {
            // The abort message is what the user sees.
        }
    }
    if (sortExpression.empty() || table.indexName() == db::kSortTagName) return;
    try {
        for (const std::string& tag : table.indexTags())
            if (db::equalsNoCase(tag, db::kSortTagName)) table.setIndexName(db::kSortTagName);
    } catch (...) {
        // Without its tag the table reopens in record order.
    }
}

}  // namespace

ReplaceKind replaceKind(int field) {
    switch (db::field(field).typeLetter()) {
        case 'N': return ReplaceKind::Number;
        case 'D': return ReplaceKind::Date;
        default: return ReplaceKind::Text;
    }
}

ReplaceInput replaceInput(int field) {
    const ReplaceKind kind = replaceKind(field);
    switch (kind) {
        case ReplaceKind::Date: return {kind, kReplaceDateMask, 10};
        case ReplaceKind::Number: return {kind, kReplaceNumberMask, 9};
        case ReplaceKind::Text: break;
    }
    return {kind, {}, db::field(field).width};
}

std::string replaceInUseMessage() { return rv::app::exclusiveUseMessage("Search and Replace"); }

std::string replaceQuestion(std::string_view title) {
    return "Item = \"" + std::string(title) + "\".  Change this record?";
}

std::string upperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool isReplaceNumber(std::string_view text) { return isDecimalNumber(text) && std::isfinite(numberOf(text)); }

CheckedReplace checkReplace(const ReplaceRequest& request, const db::DateCodec& dates) {
    CheckedReplace checked;
    if (request.field < 1 || request.field > db::kFieldCount) {
        checked.refusal = CheckedReplace::Refusal{kNoFieldSelected, ReplaceBox::Field};
        return checked;
    }
    checked.field = request.field;
    checked.kind = replaceKind(request.field);
    const std::string search = app::trim(request.search);
    const std::string replacement = app::trim(request.replacement);
    switch (checked.kind) {
        case ReplaceKind::Text:
            checked.searchText = upperAscii(search);
            checked.replacementText = replacement;
            break;
        case ReplaceKind::Number:
            if (!isReplaceNumber(search)) {
                checked.refusal = CheckedReplace::Refusal{kInvalidSearchValue, ReplaceBox::Search};
                break;
            }
            if (!isReplaceNumber(replacement)) {
                checked.refusal = CheckedReplace::Refusal{kInvalidReplacementValue, ReplaceBox::Replacement};
                break;
            }
            checked.searchNumber = numberOf(search);
            checked.replacementNumber = numberOf(replacement);
            checked.replacementText = replacement;
            break;
        case ReplaceKind::Date: {
            const auto searchDate = readDate(search, dates);
            if (!searchDate) {
                checked.refusal = CheckedReplace::Refusal{kInvalidSearchDate, ReplaceBox::Search};
                break;
            }
            const auto replacementDate = readDate(replacement, dates);
            if (!replacementDate) {
                checked.refusal = CheckedReplace::Refusal{kInvalidReplacementDate, ReplaceBox::Replacement};
                break;
            }
            checked.searchDate = *searchDate;
            checked.replacementDate = *replacementDate;
            break;
        }
    }
    return checked;
}

bool replaceMatches(const db::Table& table, int index, const CheckedReplace& values) {
    switch (values.kind) {
        case ReplaceKind::Text: return upperAscii(table.asString(index)) == values.searchText;
        case ReplaceKind::Number: return table.asNumber(index) == values.searchNumber;
        case ReplaceKind::Date: {
            const db::Date date = table.asDate(index);
            return !date.isEmpty() && date == values.searchDate;
        }
    }
    return false;
}

namespace {

// Writes the replacement into the record being edited.  Numbers go in as typed; one with an
// exponent ("1e3") is stored by its value, since the field holds plain digits only.
void writeReplacement(db::Table& table, int index, const CheckedReplace& values) {
    switch (values.kind) {
        case ReplaceKind::Text: table.setString(index, values.replacementText); return;
        case ReplaceKind::Number:
            if (values.replacementText.find_first_of("eE") == std::string::npos)
                table.setString(index, values.replacementText);
            else
                table.setNumber(index, values.replacementNumber);
            return;
        case ReplaceKind::Date: table.setDate(index, values.replacementDate); return;
    }
}

}  // namespace

ReplaceRun runSearchAndReplace(db::Table& table, const std::string& sortExpression, browse::RecordSearch* search,
                               const ReplaceRequest& request, const db::DateCodec& dates,
                               ReplaceFeedback& feedback) {
    ReplaceRun run;
    const CheckedReplace values = checkReplace(request, dates);
    if (values.refusal) {
        run.message = std::string(values.refusal->message);
        run.box = values.refusal->box;
        return run;
    }

    // A record still being edited goes to the file before the table closes.
    if (table.isOpen() && (table.state() == db::Table::State::Edit || table.state() == db::Table::State::Insert)) {
        try {
            table.post();
        } catch (const std::exception& e) {
            run.status = ReplaceRun::Status::Failed;
            run.message = e.what();
            return run;
        }
    }

    // Another holder: the table goes back as it was and the window stays open.
    try {
        table.close();
    } catch (const std::exception& e) {
        std::string error;
        reopenShared(table, error);
        feedback.tableReopened();
        run.status = ReplaceRun::Status::Failed;
        run.message = e.what();
        return run;
    }
    if (db::DBaseInUse(table.path())) {
        std::string error;
        reopenShared(table, error);
        feedback.tableReopened();
        run.status = ReplaceRun::Status::InUse;
        run.message = replaceInUseMessage();
        if (!error.empty()) run.message += "\n" + error;
        return run;
    }

    feedback.counters(run.counters);
    feedback.busy(true);

    // The table to itself, in record order: the sort tag goes for the walk.
    bool dropped = false;
    try {
        table.setExclusive(true);
        table.open();
        if (std::filesystem::exists(table.mdxPath())) {
            table.setIndexName("");
            table.deleteIndex(db::kSortTagName);
        }
        dropped = true;
    } catch (...) {
    }
    if (!dropped) {
        restoreTag(table, sortExpression);
        std::string error;
        reopenShared(table, error);
        feedback.tableReopened();
        feedback.busy(false);
        run.status = ReplaceRun::Status::Aborted;
        run.message = std::string(kReplaceAborted);
        if (!error.empty()) run.message += "\n" + error;
        return run;
    }
    feedback.tableReopened();

    // The search in force is lifted for the walk and comes back once the table is shared again.
    std::optional<browse::SuspendedSearch> paused;
    if (search) paused.emplace(*search);

    std::string failure;
    try {
        const int index = table.fieldIndex(db::field(values.field).name);
        if (index < 0)
            throw db::DatabaseError("The table has no field " + std::string(db::field(values.field).name) + ".");
        const int titleIndex = table.fieldIndex("Title");
        QuietTable quiet(table);
        for (table.first(); !table.eof(); table.next()) {
            if (replaceMatches(table, index, values)) {
                const bool change =
                    !request.confirm ||
                    feedback.confirm(replaceQuestion(titleIndex >= 0 ? table.asString(titleIndex) : std::string()));
                ++run.counters.found;
                if (change) {
                    table.edit();
                    writeReplacement(table, index, values);
                    table.post();
                    ++run.counters.changed;
                }
            }
            ++run.counters.processed;
            feedback.counters(run.counters);
        }
    } catch (const std::exception& e) {
        // The record that failed is dropped; the ones changed before it stay changed.
        failure = e.what();
        try {
            if (table.isOpen() && table.state() != db::Table::State::Browse) table.cancel();
        } catch (...) {
        }
    }

    // The sort tag again (or no tag without a sort order), everything made durable, and the
    // table shared again.
    try {
        db::rebuildSortTag(table, sortExpression);
        table.flush();
    } catch (const std::exception& e) {
        if (failure.empty()) failure = e.what();
    }
    std::string reopenError;
    const bool reopened = reopenShared(table, reopenError);
    if (!reopened && failure.empty()) failure = reopenError;
    if (paused) {
        try {
            paused->resume();
        } catch (const std::exception& e) {
            if (failure.empty()) failure = e.what();
        }
    }
    feedback.tableReopened();
    feedback.busy(false);

    if (!failure.empty()) {
        run.status = ReplaceRun::Status::Failed;
        run.message = failure;
        return run;
    }
    run.status = ReplaceRun::Status::Completed;
    run.message = std::string(kReplaceComplete);
    return run;
}

}  // namespace rv::edit
