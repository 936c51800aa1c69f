// The record printer: one stable line per kind.
#include <gtest/gtest.h>

#include <cstring>

#include "refhost/ref_host.h"

namespace {

// Clears the header and the whole union, so a test sets only the fields its line prints.
DisplayRecord ofKind(int32_t kind) {
    DisplayRecord r;
    std::memset(&r, 0, sizeof r);
    r.kind = kind;
    return r;
}

TEST(Printer, EveryKindOnOneLine) {
    EXPECT_EQ(refhost::printRecord(nullptr), "NULL");
    DisplayRecord end = ofKind(REC_END);
    EXPECT_EQ(refhost::printRecord(&end), "END");

    refhost::Fill red;
    red.colour1 = refhost::Rgba{255, 0, 0, 255};
    red.colour2 = refhost::Rgba{0, 0, 0, 0};
    DisplayRecord fill = ofKind(REC_FILL);
    fill.as.fill = refhost::encodeFill(red);
    // The kind was never set, so this also pins the default fill kind, printed as 1.
    EXPECT_EQ(refhost::printRecord(&fill), "FILL kind=1 c1=255,0,0,255 c2=0,0,0,0");
    red.kind = FILL_STOPS;
    red.stops = {refhost::Rgba{1, 2, 3, 4}, refhost::Rgba{5, 6, 7, 8}};
    fill.as.fill = refhost::encodeFill(red);
    // Both colours are still printed for a fill with stops; the count and the stops follow them.
    EXPECT_EQ(refhost::printRecord(&fill), "FILL kind=5 c1=255,0,0,255 c2=0,0,0,0 stops=2 1,2,3,4 5,6,7,8");

    DisplayRecord pie = ofKind(REC_PIE);
    // Mode and flags come first in the initializer but last on the line; between them are centre,
    // start, end and radius.
    pie.as.pie = PieFields{1, 0, 200, 150, 150, 0, 0, 150, 150};
    EXPECT_EQ(refhost::printRecord(&pie), "PIE centre=(200,150) start=(150,0) end=(0,150) r=150 mode=1 flags=0");

    // A point list is a count followed directly by its points, so room for three is laid out by
    // hand, aligned for the list type.
    alignas(PointList) unsigned char storage[sizeof(int32_t) + 3 * sizeof(PlotPoint)];
    auto* points = reinterpret_cast<PointList*>(storage);
    points->count = 3;
    points->points[0] = {0, 0};
    points->points[1] = {10, 0};
    points->points[2] = {10, -10};
    DisplayRecord polygon = ofKind(REC_POLYGON);
    polygon.as.polygon = points;
    EXPECT_EQ(refhost::printRecord(&polygon), "POLYGON n=3 (0,0) (10,0) (10,-10)");
    polygon.as.polygon = nullptr;
    EXPECT_EQ(refhost::printRecord(&polygon), "POLYGON null");

    DisplayRecord begin = ofKind(REC_TEXT_BEGIN);
    begin.as.frame.left = 1;
    begin.as.frame.top = 20;
    begin.as.frame.right = 30;
    // A negative edge must keep its sign in the printed box.
    begin.as.frame.bottom = -4;
    begin.as.frame.frameMode = 4;
    begin.as.frame.frameFlag = 1;
    EXPECT_EQ(refhost::printRecord(&begin), "TEXT_BEGIN box=(1,20,30,-4) mode=4 flag=1");

    DisplayRecord font = ofKind(REC_FONT);
    font.as.font = refhost::encodeFont(refhost::Font{});
    EXPECT_EQ(refhost::printRecord(&font), "FONT h=12 \"DejaVu Sans\" w=400");

    // Not zero-terminated: the printer has to go by the record's length alone.
    char bytes[] = {'1', '2', '.', '5', '%', '\n', '"', '\xc3', '\xa9'};
    DisplayRecord text = ofKind(REC_TEXT);
    text.as.text.text = bytes;
    // Five bytes stop just before the line break.
    text.as.text.length = 5;
    EXPECT_EQ(refhost::printRecord(&text), "TEXT \"12.5%\" len=5");
    text.as.text.length = 9;
    // The line break would split the line and the quote would end the text early, so both are
    // written as hex. The two-byte character is escaped byte by byte.
    EXPECT_EQ(refhost::printRecord(&text), "TEXT \"12.5%\\x0a\\x22\\xc3\\xa9\" len=9");
    // The length stays 9 although there are no bytes: the printer must test the pointer before it
    // reads.
    text.as.text.text = nullptr;
    EXPECT_EQ(refhost::printRecord(&text), "TEXT null len=9");

    DisplayRecord brk = ofKind(REC_BREAK);
    EXPECT_EQ(refhost::printRecord(&brk), "BREAK");
    DisplayRecord close = ofKind(REC_TEXT_END);
    EXPECT_EQ(refhost::printRecord(&close), "TEXT_END");
    // An unknown kind prints its number and nothing from the union.
    DisplayRecord other = ofKind(99);
    EXPECT_EQ(refhost::printRecord(&other), "KIND 99");
}

}  // namespace
