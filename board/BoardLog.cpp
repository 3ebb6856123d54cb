/*
 * Forwards each line to one shared function pointer, which starts at the stderr sink and never
 * becomes null.
 */
#include "board/BoardLog.h"

#include <cstdio>

namespace hex {
namespace {

void StderrSink(BoardLogLevel level, std::string_view line) {
    // A string_view need not end in a zero byte, so its length goes in as the precision.
    std::fprintf(stderr, "%s%.*s\n", level == BoardLogLevel::Error ? "[error] " : "",
                 static_cast<int>(line.size()), line.data());
}

BoardLogSink sSink = &StderrSink;

}  // namespace

void SetBoardLogSink(BoardLogSink sink) {
    sSink = sink ? sink : &StderrSink;
}
void BoardLogInfo(std::string_view line) {
    sSink(BoardLogLevel::Info, line);
}
void BoardLogError(std::string_view line) {
    sSink(BoardLogLevel::Error, line);
}

}  // namespace hex
