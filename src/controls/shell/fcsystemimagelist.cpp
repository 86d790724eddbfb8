/*
 * Keeps one process-wide icon list: each distinct theme name and variant gets one index, appended
 * to entries_ and remembered in byKey_, so indexes never move. Paths and extensions are turned
 * into theme icon names through the MIME database, cached per extension. Images are painted only
 * when asked, from the current theme each time, so a theme change shows on the next paint.
 * FollowInstalledIconTheme is called before every theme lookup so that a desktop naming no theme
 * still gets icons.
 */
#include "controls/shell/fcsystemimagelist.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>

namespace tw::controls::shell {

namespace {

// The byKey_ key, e.g. "folder\n1" for the open folder. The fallback is not part of it, so the
// first fallback given for a name and variant is the one kept.
QString Key(const QString& name, IconVariant variant)
{
    return name + QLatin1Char('\n') + QChar(static_cast<int>(variant) + '0');
}

QIcon ThemeIcon(const QString& name, const QString& fallback)
{
    FollowInstalledIconTheme();
    QIcon icon = QIcon::fromTheme(name);
    // The fallback is tried only when the first name gives nothing.
    if (icon.isNull() && !fallback.isEmpty())
        icon = QIcon::fromTheme(fallback);
    return icon;
}

}  // namespace

void FollowInstalledIconTheme()
{
    const QString current = QIcon::themeName();
    // A theme the desktop named, other than "hicolor", is left alone.
    if (!current.isEmpty() && current != QLatin1String("hicolor"))
        return;
    // The search is made again only when the search path changed.
    static QStringList searched;
    const QStringList paths = QIcon::themeSearchPaths();
    // An empty search path equals the list kept at start, so it is never searched.
    if (paths == searched)
        return;
    searched = paths;
    QString found;
    for (const QString& path : paths) {
        const QDir dir(path);
        // Themes are visited by name and need an index.theme; Adwaita wins at once, otherwise the
        // first other theme found is set.
        for (const QString& theme : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (theme == QLatin1String("hicolor") || theme == QLatin1String("default")
                || !QFileInfo::exists(dir.filePath(theme + QStringLiteral("/index.theme"))))
                continue;
            if (theme == QLatin1String("Adwaita")) {
                QIcon::setThemeName(theme);
                return;
            }
            if (found.isEmpty())
                found = theme;
        }
    }
    if (!found.isEmpty())
        QIcon::setThemeName(found);
}

SystemImageList& SystemImageList::Instance()
{
    static SystemImageList list;
    return list;
}

int SystemImageList::IndexFor(const QString& themeName, const QString& fallback, IconVariant variant)
{
    const QString key = Key(themeName, variant);
    const auto it = byKey_.constFind(key);
    if (it != byKey_.constEnd())
        return it.value();
    // Entries are only appended, never removed, which keeps every index valid.
    entries_.push_back({themeName, fallback, variant});
    const int index = Count() - 1;
    byKey_.insert(key, index);
    return index;
}

int SystemImageList::FolderIconIndex(IconVariant variant)
{
    return variant == IconVariant::Open
        ? IndexFor(QStringLiteral("folder-open"), QStringLiteral("folder"), variant)
        : IndexFor(QStringLiteral("folder"), QString(), variant);
}

int SystemImageList::NamedIconIndex(const QString& themeName, IconVariant variant)
{
    return IndexFor(themeName, QStringLiteral("folder"), variant);
}

int SystemImageList::IconIndexFromExt(const QString& nameOrExt, IconVariant variant)
{
    // Takes the last path segment and the text after its last dot, lower-cased: "/a/Report.Tar.GZ"
    // gives "gz", while "Makefile", with no dot, gives "makefile".
    QString ext = nameOrExt.section(QLatin1Char('/'), -1);
    const qsizetype dot = ext.lastIndexOf(QLatin1Char('.'));
    ext = dot >= 0 ? ext.mid(dot + 1).toLower() : ext.toLower();
    auto it = iconNameByExt_.constFind(ext);
    if (it == iconNameByExt_.constEnd()) {
        static QMimeDatabase db;
        // A made-up name "x.<ext>" matched by extension only, so no file is opened.
        const QMimeType type = db.mimeTypeForFile(QStringLiteral("x.") + ext, QMimeDatabase::MatchExtension);
        fallbackByExt_.insert(ext, type.genericIconName());
        it = iconNameByExt_.insert(ext, type.iconName());
    }
    return IndexFor(it.value(), fallbackByExt_.value(ext), variant);
}

int SystemImageList::IconIndexFromPath(const QString& path, IconVariant variant)
{
    const QFileInfo info(path);
    // A path that does not exist is not a folder and is looked up by its name's extension.
    if (info.isDir())
        return FolderIconIndex(variant);
    return IconIndexFromExt(info.fileName(), variant);
}

QImage SystemImageList::Image(int index, int size) const
{
    // An index out of range gives a null image; a theme without the icon gives a transparent
    // square.
    if (index < 0 || index >= Count())
        return {};
    const Entry& e = entries_[static_cast<std::size_t>(index)];
    const QIcon icon = ThemeIcon(e.themeName, e.fallback);
    QImage out(size, size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    if (!icon.isNull()) {
        const QIcon::Mode mode = e.variant == IconVariant::Selected ? QIcon::Selected : QIcon::Normal;
        QPainter p(&out);
        icon.paint(&p, QRect(0, 0, size, size), Qt::AlignCenter, mode);
    }
    return out;
}

QIcon SystemImageList::Icon(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    const Entry& e = entries_[static_cast<std::size_t>(index)];
    return ThemeIcon(e.themeName, e.fallback);
}

QImage SystemImageList::Overlay(int overlay, int size) const
{
    // Any overlay number other than kShareOverlay draws the link emblem.
    const QString name =
        overlay == kShareOverlay ? QStringLiteral("emblem-shared") : QStringLiteral("emblem-symbolic-link");
    QImage out(size, size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    FollowInstalledIconTheme();
    const QIcon icon = QIcon::fromTheme(name);
    if (!icon.isNull()) {
        QPainter p(&out);
        // An overlay sits in the bottom-left half of the icon.
        icon.paint(&p, QRect(0, size / 2, size / 2, size / 2));
    }
    return out;
}

QImage SystemImageList::Ghosted(const QImage& image)
{
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    // Half opacity over a transparent image.
    p.setOpacity(0.5);
    p.drawImage(0, 0, image);
    return out;
}

}  // namespace tw::controls::shell
