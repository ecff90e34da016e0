/*
 * Checks the text typed into the record editor's boxes. isDecimalNumber and isWholeNumber scan
 * syntax by hand. readPrice strips separators according to the money format before parsing.
 * readDateBox settles blank and unchanged dates without parsing. validate runs the six checks in a
 * fixed order, stops at the first failure, and otherwise hands back the parsed prices and dates
 * for the update.
 */
#include "core/edit/Validation.h"

#include "core/app/Formats.h"
#include "core/edit/EditorMessages.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace rv::edit {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Consumes digits from text[pos]; answers how many.
std::size_t skipDigits(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && isDigit(text[pos])) ++pos;
    // The count lets callers insist on at least one digit where a sign or point alone would
    // otherwise pass.
    return pos - start;
}

std::string removeAll(std::string_view text, char c) {
    std::string out;
    for (char x : text)
        if (x != c) out += x;
    return out;
}

}  // namespace

// Traced examples: "-.5" passes, because the sign is skipped, no digits come before the point, and
// one digit follows it. "12." fails because no digit follows the point. "1e" fails because no
// digit follows the exponent letter.
bool isDecimalNumber(std::string_view text) {
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    std::size_t mantissa = skipDigits(text, pos);
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        const std::size_t decimals = skipDigits(text, pos);
        if (decimals == 0) return false;
        mantissa += decimals;
    }
    // Rejects "", "+" and "-", none of which has a digit.
    if (mantissa == 0) return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
        if (skipDigits(text, pos) == 0) return false;
    }
    // Any trailing character fails the text, so "12a" is not a number.
    return pos == text.size();
}

std::optional<double> readPrice(std::string_view text, const app::DisplayFormats& formats) {
    std::string number = app::trim(text);
    // An empty box is accepted as 0 here, before isDecimalNumber, which would reject the empty
    // string.
    if (number.empty()) return 0.0;
    if (formats.currencyFormat() == int(rv::app::MoneyFormat::Locale)) {
        // With "." for thousands and "," for decimals, "1.234,5" becomes "1234,5" and then
        // "1234.5". Only the first decimal separator is replaced, so a second one stays behind and
        // fails the syntax check.
        number = removeAll(number, formats.intl().thousandsSeparator);
        const auto point = number.find(formats.intl().decimalSeparator);
        if (point != std::string::npos) number[point] = '.';
    } else {
        number = removeAll(number, ',');
    }
    if (!isDecimalNumber(number)) return std::nullopt;
    // std::from_chars does not accept a leading '+', so it is skipped. number[0] is in range
    // because an empty text already failed isDecimalNumber.
    const char* begin = number.data() + (number[0] == '+' ? 1 : 0);
    double value = 0;
    const auto [end, ec] = std::from_chars(begin, number.data() + number.size(), value);
    // An exponent too large for a double, such as "1e400", ends up here and is refused.
    if (ec != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

bool isWholeNumber(std::string_view text) {
    const std::string number = app::trim(text);
    std::size_t pos = 0;
    if (pos < number.size() && (number[pos] == '+' || number[pos] == '-')) ++pos;
    return skipDigits(number, pos) > 0 && pos == number.size();
}

std::optional<db::Date> readDateBox(std::string_view text, const std::optional<LoadedDate>& loaded,
                                    const app::DisplayFormats& formats) {
    if (isBlankDate(text)) return db::Date{};
    const std::string typed = app::trim(text);
    // A box still showing its loaded text returns the loaded date without parsing it again by the
    // current format.
    if (loaded && typed == app::trim(loaded->text)) return loaded->date;
    const auto date = formats.date().parse(typed);
    if (!date || date->isEmpty() || !date->isValid()) return std::nullopt;
    return date;
}

std::string reformatPrice(std::string_view text, const app::DisplayFormats& formats) {
    if (app::trim(text).empty()) return std::string(text);
    const auto value = readPrice(text, formats);
    if (!value) return std::string(text);
    return app::trim(formats.formatCurrency(1, *value));
}

Validation validate(const EditorRecord& boxes, const app::DisplayFormats& formats) {
    Validation result;
    // On failure, values keep their defaults and the page comes from the box's catalogue entry.
    auto fail = [&](int step, int field, std::string_view message) {
        result.error = ValidationError{step, field, boxOfField(field).page, message};
        return result;
    };

    const auto checkDate = readDateBox(boxes[kCheckDateField], boxes.loadedDate(kCheckDateField), formats);
    if (!checkDate) return fail(1, kCheckDateField, kInvalidCheckDate);
    const auto purchDate = readDateBox(boxes[kPurchDateField], boxes.loadedDate(kPurchDateField), formats);
    if (!purchDate) return fail(2, kPurchDateField, kInvalidPurchDate);
    const auto listPrice = readPrice(boxes[kListPriceField], formats);
    if (!listPrice) return fail(3, kListPriceField, kInvalidListPrice);
    const auto purchPrice = readPrice(boxes[kPurchPriceField], formats);
    if (!purchPrice) return fail(4, kPurchPriceField, kInvalidPurchPrice);
    // Run time and year may be left blank; only a non-blank text must be a whole number.
    if (!app::trim(boxes[kRunTimeField]).empty() && !isWholeNumber(boxes[kRunTimeField]))
        return fail(5, kRunTimeField, kInvalidPlayTime);
    if (!app::trim(boxes[kYearField]).empty() && !isWholeNumber(boxes[kYearField]))
        return fail(6, kYearField, kInvalidYear);

    result.values = CheckedValues{*listPrice, *purchPrice, *checkDate, *purchDate};
    return result;
}

}  // namespace rv::edit
