/*
 * Copies the pie and slice out of a record's header bytes, with no assumption about their
 * alignment.
 */
#include "session/record_tags.h"

#include <cstring>

namespace pie_render {

RecordTag tagOf(const DisplayRecord& record) {
    RecordTag tag;
    std::memcpy(&tag.pie, record.host4 + 4, sizeof tag.pie);
    std::memcpy(&tag.slice, record.host4 + 8, sizeof tag.slice);
    return tag;
}

}  // namespace pie_render
