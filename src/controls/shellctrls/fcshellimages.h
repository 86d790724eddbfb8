#pragma once
// The icons the shell tree and list draw: the system image list's icon of an
// item, with its share or link overlay and ghosted when hidden, kept in a
// view's image list under an index of its own.

#include "controls/foundation/fcimagelist.h"
#include "controls/shell/fcidlist.h"
#include "controls/shell/fcsystemimagelist.h"

#include <QHash>

#include <cstdint>

namespace tw::controls::shell {

// The system image list's index for an absolute list: the theme's icons for
// the Desktop, Home, Computer, Network and drives, the file's or folder's own
// for an entry.
int ShellGetIconIndex(const IdList* abs, IconVariant variant);

// Which overlay the attributes ask for: 0 share, 1 link, -1 none.
int OverlayForAttributes(std::uint32_t attributes);

class ShellViewImages {
public:
    explicit ShellViewImages(int size) : list_(size, size), size_(size) {}
    TFcImageList* List() { return &list_; }
    // The view's index of a system icon drawn with an overlay (-1 none),
    // ghosted or not.
    int Index(int systemIndex, int overlay, bool ghosted);
    // Drops the drawn icons; Index draws them again when next asked.
    void Clear()
    {
        list_.Clear();
        byKey_ = {};
    }

private:
    TFcImageList list_;
    int size_;
    QHash<std::uint64_t, int> byKey_;
};

}  // namespace tw::controls::shell
