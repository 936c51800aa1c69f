#include "document/csv_number.h"

#include <charconv>
#include <cmath>
#include <string>

namespace pie_render {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over text it does not own, so the text must outlive it. The position moves only past
// characters that were matched and so never exceeds the length, which substr in next() relies on.
class NumberText {
public:
    explicit NumberText(std::string_view text) : text_(text) {}

    bool done() const { return i_ >= text_.size(); }
    bool next(std::string_view what) const { return text_.substr(i_, what.size()) == what; }
    bool skip(std::string_view what) {
        if (!next(what)) return false;
        i_ += what.size();
        return true;
    }
    // Appends a run of digits to `out`; returns how many.
    std::size_t digits(std::string& out) {
        const std::size_t start = i_;
        while (!done() && isDigit(text_[i_])) out += text_[i_++];
        return i_ - start;
    }
    // Three digits and no fourth: a group.
    bool groupFollows(std::size_t at) const {
        if (at + 3 > text_.size()) return false;
        for (std::size_t k = at; k < at + 3; ++k)
            if (!isDigit(text_[k])) return false;
        return at + 3 == text_.size() || !isDigit(text_[at + 3]);
    }
    std::size_t position() const { return i_; }

private:
    std::string_view text_;
    std::size_t i_ = 0;
};

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The integer part, grouped by threes or not; false when a group is broken.
// `grouping` is told the separator.
bool readWholePart(NumberText& in, char decimalMark, std::string& out, std::string& grouping) {
    const std::size_t lead = in.digits(out);
    const std::string other(1, decimalMark == ',' ? '.' : ',');
    std::string_view used;
    for (std::string_view separator : {std::string_view(other), std::string_view(" "),
                                       std::string_view("\xC2\xA0"), std::string_view("\xE2\x80\xAF")}) {
        if (!in.next(separator)) continue;
        // A separator that does not start a group is no grouping at all.
        if (lead == 0 || lead > 3 || !in.groupFollows(in.position() + separator.size())) return false;
        used = separator;
        break;
    }
    if (used.empty()) return true;
    grouping = std::string(used);
    while (in.skip(used)) {
        if (!in.groupFollows(in.position())) return false;
        in.digits(out);
    }
    return true;
}

}  // namespace

std::optional<double> readCsvNumber(std::string_view text, char decimalMark) {
    CsvNumberWriting writing;
    return readCsvNumber(text, decimalMark, writing);
}

std::optional<double> readCsvNumber(std::string_view text, char decimalMark, CsvNumberWriting& writing) {
    writing = {};
    text = trimmed(text);
    if (!text.empty() && text.back() == '%') {
        text = trimmed(text.substr(0, text.size() - 1));
        writing.percent = true;
    }
    NumberText in(text);
    std::string plain;  // the number as from_chars reads it
    if (in.skip("-")) plain += '-';
    else in.skip("+");
    if (!readWholePart(in, decimalMark, plain, writing.grouping)) return std::nullopt;
    std::size_t digitCount = plain.size() - (plain.empty() || plain[0] != '-' ? 0 : 1);
    if (in.skip(std::string_view(&decimalMark, 1))) {
        plain += '.';
        const std::size_t decimals = in.digits(plain);
        digitCount += decimals;
        writing.decimals = static_cast<int>(decimals);
    }
    if (digitCount == 0) return std::nullopt;
    if (in.skip("e") || in.skip("E")) {
        writing.exponent = true;
        plain += 'e';
        if (in.skip("-")) plain += '-';
        else in.skip("+");
        if (in.digits(plain) == 0) return std::nullopt;
    }
    if (!in.done()) return std::nullopt;
    // from_chars reads the same in every locale.
    double value = 0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace pie_render
