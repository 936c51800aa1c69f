#include "check/check_kinds.h"

namespace pie_render {

std::optional<CheckKind> checkKindNamed(std::string_view name) {
    for (const CheckKindRow& row : kCheckKinds)
        if (name == row.name) return row.kind;
    return std::nullopt;
}

}  // namespace pie_render
