#include "document/total_row.h"

#include <string>

namespace pie_render {

namespace {

// Lower case, as compared; non-ASCII words in each case they are written.
const char* const kTotalNames[] = {
    "total", "totals", "grand total", "sum", "all",                        // English
    "gesamt", "summe", "insgesamt", "gesamtsumme",                         // German
    "totaal", "som",                                                       // Dutch
    "totale", "somma",                                                     // Italian
    "somme", "total général", "total general",                             // French
    "suma", "soma", "total geral",                                         // Spanish, Portuguese, Polish
    "totalt", "summa", "i alt", "yhteensä", "razem", "celkem", "összesen",  // Nordic, Polish, Czech, Hungarian
    "итого", "Итого", "ИТОГО", "всего", "Всего", "ВСЕГО", "разом", "Разом", "усього", "Усього",
    "合計", "合计", "总计", "總計", "합계"};

std::string comparable(std::string_view name) {
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.remove_suffix(1);
    std::string text(name);
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

bool namesATotal(std::string_view name) {
    const std::string text = comparable(name);
    for (const char* total : kTotalNames)
        if (text == total) return true;
    return false;
}

}  // namespace pie_render
