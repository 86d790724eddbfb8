#pragma once
// What the other units may ask of the blocks-of-time unit (timeblocksfeature.h).

#include <optional>

#include "tasks/editor/taskeditor.h"

namespace tw::app {

class PendingBlocks {
public:
    virtual ~PendingBlocks() = default;
    // The block the last insert of time laid, for the next new task: given
    // once (a later new task starts as any does), and not after the insert
    // was taken back or ended by a refresh.
    virtual std::optional<tasks::PendingBlock> TakeNewTaskBlock() = 0;
    // A refresh ends whatever insert was going on; the buttons work again.
    virtual void EndPendingInsert() = 0;
};

}  // namespace tw::app
