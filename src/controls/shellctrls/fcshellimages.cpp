/*
 * Chooses system image list indices for shell items and composes images for a view.
 * ShellGetIconIndex names a theme icon for special items and looks up ordinary entries by path;
 * OverlayForAttributes picks the overlay. ShellViewImages::Index composes each index, overlay and
 * ghost combination once into its own list and caches the result by a packed key.
 */
#include "controls/shellctrls/fcshellimages.h"

#include "controls/shell/fcdrivetable.h"
#include "controls/shell/fcshellnamespace.h"

#include <QPainter>

namespace tw::controls::shell {

int ShellGetIconIndex(const IdList* abs, IconVariant variant)
{
    SystemImageList& images = SystemImageList::Instance();
    const IdList* last = LastItem(abs);
    // An id list with no last item is the root and gets the desktop icon.
    if (!last)
        return images.NamedIconIndex(QStringLiteral("user-desktop"), variant);
    switch (ItemKindOf(last)) {
    case ItemKind::Home: return images.NamedIconIndex(QStringLiteral("user-home"), variant);
    case ItemKind::Computer: return images.NamedIconIndex(QStringLiteral("computer"), variant);
    case ItemKind::Network: return images.NamedIconIndex(QStringLiteral("network-workgroup"), variant);
    case ItemKind::Drive: {
        const auto table = CurrentDriveTable();
        const DriveInfo* drive = table->FindByMountPoint(ItemName(last));
        // A mount point missing from the drive table is treated as a fixed disk.
        const DriveType type = drive ? drive->type : DriveType::Fixed;
        const char* name = type == DriveType::Removable ? "drive-removable-media"
            : type == DriveType::CdRom                  ? "drive-optical"
            : type == DriveType::Remote                 ? "folder-remote"
                                                        : "drive-harddisk";
        return images.NamedIconIndex(QString::fromLatin1(name), variant);
    }
    case ItemKind::Entry: break;
    }
    return images.IconIndexFromPath(PathOfIdList(abs), variant);
}

int OverlayForAttributes(std::uint32_t attributes)
{
    // Sharing takes precedence when both attributes are set.
    if (attributes & SFGAO_SHARE)
        return SystemImageList::kShareOverlay;
    if (attributes & SFGAO_LINK)
        return SystemImageList::kLinkOverlay;
    return -1;
}

int ShellViewImages::Index(int systemIndex, int overlay, bool ghosted)
{
    if (systemIndex < 0)
        return -1;
    // Bit 0 holds ghosted, bits 1 to 7 hold overlay + 1 (so -1 becomes 0), and the system index
    // starts at bit 8. Example: index 5, overlay -1, not ghosted gives 1280. Overlay + 1 must fit
    // in 7 bits, or keys collide with index bits.
    const std::uint64_t key = (static_cast<std::uint64_t>(systemIndex) << 8) |
        (static_cast<std::uint64_t>(overlay + 1) << 1) | (ghosted ? 1u : 0u);
    const auto it = byKey_.constFind(key);
    if (it != byKey_.constEnd())
        return it.value();
    const SystemImageList& system = SystemImageList::Instance();
    QImage image = system.Image(systemIndex, size_);
    // The overlay is drawn before ghosting, so a ghosted image fades its overlay too.
    if (overlay >= 0) {
        QPainter p(&image);
        p.drawImage(0, 0, system.Overlay(overlay, size_));
    }
    if (ghosted)
        image = SystemImageList::Ghosted(image);
    // A key colour no theme icon uses; see-through pixels stay so anyway.
    const int index = list_.AddMasked(image, 0x030201);
    byKey_.insert(key, index);
    return index;
}

}  // namespace tw::controls::shell
