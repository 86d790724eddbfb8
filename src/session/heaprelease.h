#pragma once
// How the program's heap gives memory back to the system. A run's largest
// blocks are pictures (the window's, a chart's) and table buffers; with the C
// library's own rule the limit above which a block is mapped apart rises to
// the largest block freed so far, so that after the first picture every later
// one of that size came from the heap and stayed resident after use. The
// limit is fixed instead, and what the start-up and the run leave free inside
// the heap is handed back when the start-up is over and before the closing's
// backup. (A trim walks the whole heap: not for every page change.)

namespace tw::app {

// Once, before anything is allocated in earnest; large pages from then on
// only for what asks for them.
void KeepLargeBlocksApart();

// Gives the heap's free pages, and the emptied pieces of the table engine's
// record memory, back to the system (once the program's own start has set
// the policy above).
void ReleaseFreeHeap();

// At the program's close, before its write-back and again before its
// backup: what closed tables kept for their next open in this run (a large
// schedule's record runs, tens of megabytes) goes, since no open follows that
// needs them, and then what ReleaseFreeHeap gives back. Kept, they stayed
// resident under the write-back's and the backup's own memory.
void ReleaseForClosing();

}  // namespace tw::app
