// Slot names, which slots can fail, the fault plan and the call log.
#include "refhost/host_state.h"

namespace refhost {

// The switch has no default, so a value outside the enum falls through to "unknown". These texts
// also go into the label callbacks' log entries and violations.
const char* slotName(Slot slot) {
    switch (slot) {
        case Slot::allocMemory: return "allocMemory";
        case Slot::allocArray: return "allocArray";
        case Slot::freeMemory: return "freeMemory";
        case Slot::newRecord: return "newRecord";
        case Slot::freeRecord: return "freeRecord";
        case Slot::appendRecord: return "appendRecord";
        case Slot::appendRecordList: return "appendRecordList";
        case Slot::recordAt: return "recordAt";
        case Slot::popRecord: return "popRecord";
        case Slot::copyRecordList: return "copyRecordList";
        case Slot::freeRecordList: return "freeRecordList";
        case Slot::newPointList: return "newPointList";
        case Slot::freePointList: return "freePointList";
        case Slot::arcToPoints: return "arcToPoints";
        case Slot::measureRecordList: return "measureRecordList";
        case Slot::createPlotObject: return "createPlotObject";
        case Slot::getSliceStyle: return "getSliceStyle";
        case Slot::getNameLabel: return "getNameLabel";
        case Slot::getPercentLabel: return "getPercentLabel";
        case Slot::getValueLabel: return "getValueLabel";
        case Slot::getExplosion: return "getExplosion";
        case Slot::formatNumber: return "formatNumber";
        case Slot::sortByKey: return "sortByKey";
    }
    return "unknown";
}

// The slots that a plan naming no slot counts together. Adding one here shifts the numbering of
// such plans, because its calls then take up positions in the count.
bool canFail(Slot slot) {
    switch (slot) {
        case Slot::allocMemory:
        case Slot::allocArray:
        case Slot::newRecord:
        case Slot::appendRecord:
        case Slot::appendRecordList:
        case Slot::copyRecordList:
        case Slot::newPointList:
        case Slot::arcToPoints:
        case Slot::measureRecordList:
        case Slot::createPlotObject:
        case Slot::getSliceStyle:
        case Slot::getNameLabel:
        case Slot::getPercentLabel:
        case Slot::getValueLabel:
        case Slot::formatNumber:
            return true;
        default:
            return false;
    }
}

// recordAt and popRecord count only when a plan names them, so their calls do not move the n of a
// plan over all slots.
bool canBeTargeted(Slot slot) {
    return canFail(slot) || slot == Slot::recordAt || slot == Slot::popRecord;
}

// Both counters restart with the plan, so n is measured from this call and not from the start of
// the run.
void CallControl::setPlan(FaultPlan plan) {
    plan_ = plan;
    counted_ = 0;
    injected_ = 0;
}

// Counts the call if the plan covers its slot, then decides by position. With n = 3, mode once
// fails the third counted call alone, while mode from fails the third and each later one. A plan
// that names a slot such as freeMemory, which canBeTargeted refuses, counts nothing and so injects
// nothing.
bool CallControl::shouldFail(Slot slot) {
    const bool counts = plan_.slot ? (*plan_.slot == slot && canBeTargeted(slot)) : canFail(slot);
    if (!counts) return false;
    ++counted_;
    bool fail = false;
    if (plan_.mode == FaultPlan::Mode::once) fail = counted_ == plan_.n;
    if (plan_.mode == FaultPlan::Mode::from) fail = counted_ >= plan_.n;
    if (fail) ++injected_;
    return fail;
}

}  // namespace refhost
