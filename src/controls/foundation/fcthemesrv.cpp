#include "controls/foundation/fcthemesrv.h"

#include "controls/foundation/fccanvas.h"
#include "controls/foundation/fccommon.h"
#include "controls/foundation/fcgrafx.h"
#include "controls/foundation/fcimagelist.h"
#include "controls/foundation/fcplacement.h"
#include "platform/memory/pictureimage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QPaintEngine>
#include <QPixmap>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

namespace tw::controls {
namespace {

bool gVisualStyles = true;

// The state flags of the n-th state of a "normal, hot, pressed, disabled ..."
// run, the order most element classes share.
QStyle::State CommonState(int state)
{
    switch (state) {
    case 2: return QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Raised;
    case 3: return QStyle::State_Enabled | QStyle::State_Sunken;
    case 4: return QStyle::State_None;
    default: return QStyle::State_Enabled | QStyle::State_Raised;
    }
}

bool RowIsEmpty(const QImage& image, int row)
{
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
    for (int x = 0; x < image.width(); ++x) {
        if (qAlpha(line[x]) != 0)
            return false;
    }
    return true;
}

// Fusion draws its group frame from a picture it reads from its resources on
// every call, through the toolkit's picture cache; the program keeps that
// cache empty (a cache entry arms a trim timer that wakes a program at
// rest), so each frame decoded the picture again: about 17 million
// instructions for the frames of one repaint of the task pages. Fusion's
// own frame is drawn here as Fusion draws it, from one decoded copy; any
// other style, a proxy over Fusion included, draws its own.
const QPixmap& FusionGroupFramePicture()
{
    static const QPixmap picture =
        QPixmap::fromImage(QImage(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png")));
    return picture;
}

bool DrawsFusionGroupFrame(const QStyle* style)
{
    return style && std::strcmp(style->metaObject()->className(), "QFusionStyle") == 0
        && !FusionGroupFramePicture().isNull();
}

void DrawFrameGroupBox(QStyle* style, const QStyleOptionFrame& o, QPainter& p, const QWidget* w)
{
    if (!DrawsFusionGroupFrame(style)) {
        style->drawPrimitive(QStyle::PE_FrameGroupBox, &o, &p, w);
        return;
    }
    // Below a band for a title unless the box is a plain one without one.
    constexpr int kTitleGap = 3;
    const auto* box = qobject_cast<const QGroupBox*>(w);
    const int topMargin = box && !box->isCheckable() && box->title().isEmpty()
        ? kTitleGap
        : std::max(style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight), o.fontMetrics.height()) + kTitleGap;
    qDrawBorderPixmap(&p, o.rect.adjusted(0, topMargin, 0, 0), QMargins(6, 6, 6, 6), FusionGroupFramePicture());
}

// Some styles (Fusion among them) draw their group frame below a band they
// keep for a title of their own, so the frame's top line would land a text
// line lower than the rectangle asks and run through the group's items. The
// frame is drawn taller than asked, and its top half and bottom half are put
// where the rectangle's are, so that the drawn frame fills the rectangle.
//
// Where the drawn frame begins is found once off screen for each look and
// size and kept. A box's frame is drawn again whenever one of its
// transparent children paints, so an off-screen picture twice the box's size
// on each paint made a click on a button in a group cost milliseconds; a
// frame drawn often is kept, in pieces (see GroupFramePicture below).
struct GroupFrameShape {
    int top = 0;     // the first row the style draws on
    int height = 0;  // the height it was drawn at; 0 when it drew nothing
};

struct GroupFrameKey {
    const QStyle* style;
    QStyle::State state;
    QSize size;
    qint64 palette;
    QString font;
    const QMetaObject* widgetClass;
    bool operator==(const GroupFrameKey&) const = default;
};

QStyleOptionFrame GroupFrameOption(QStyle::State state, const QRect& rect, const QWidget* w)
{
    QStyleOptionFrame o;
    o.rect = rect;
    o.state = state;
    o.lineWidth = 1;
    o.palette = w ? w->palette() : QApplication::palette();
    o.fontMetrics = w ? w->fontMetrics() : QFontMetrics(QApplication::font());
    return o;
}

// How much of the frame's width the search looks at: its left edge and
// corner, and the start of its top and bottom lines. A box as large as a page
// made a picture of several megabytes for the few rows it looks for.
constexpr int kGroupFrameSearchWidth = 48;

GroupFrameShape FindGroupFrameShape(QStyle* style, QStyle::State state, const QRect& r, const QWidget* w)
{
    const int h = r.height();
    GroupFrameShape shape;
    for (int extra = std::max(64, h); extra <= 1024; extra *= 4) {
        // The style lays the frame out at the box's own width; the picture
        // keeps its left part.
        QImage frame(std::min(r.width(), kGroupFrameSearchWidth), h + extra, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        const QStyleOptionFrame o = GroupFrameOption(state, QRect(0, 0, r.width(), frame.height()), w);
        QPainter fp(&frame);
        DrawFrameGroupBox(style, o, fp, w);
        fp.end();
        int top = 0;
        while (top < frame.height() && RowIsEmpty(frame, top))
            ++top;
        shape = {top, top < frame.height() ? frame.height() : 0};
        if (frame.height() - top >= h)
            break;
    }
    return shape;
}

// The shapes of the few boxes on screen at a time, most recently drawn
// first; forgotten whenever the style or the theme changes.
std::vector<std::pair<GroupFrameKey, GroupFrameShape>>& KnownGroupFrames()
{
    static std::vector<std::pair<GroupFrameKey, GroupFrameShape>> known;
    return known;
}

GroupFrameKey GroupFrameKeyOf(const QStyle* style, QStyle::State state, const QRect& r, const QWidget* w)
{
    const QPalette palette = w ? w->palette() : QApplication::palette();
    return {style, state, r.size(), palette.cacheKey(), (w ? w->font() : QApplication::font()).key(),
            w ? w->metaObject() : nullptr};
}

GroupFrameShape GroupFrameShapeOf(const GroupFrameKey& key, QStyle* style, QStyle::State state, const QRect& r,
                                  const QWidget* w)
{
    auto& known = KnownGroupFrames();
    const auto found = std::find_if(known.begin(), known.end(), [&](const auto& k) { return k.first == key; });
    if (found != known.end()) {
        std::rotate(known.begin(), found, found + 1);
        return known.front().second;
    }
    const GroupFrameShape shape = FindGroupFrameShape(style, state, r, w);
    constexpr std::size_t kKept = 32;
    if (known.size() == kKept)
        known.pop_back();
    known.insert(known.begin(), {key, shape});
    return shape;
}

// The frame drawn as its two halves straight onto the painter, clipped.
void DrawGroupFrameHalves(QStyle* style, QPainter& p, QStyle::State state, const QRect& r, const QWidget* w,
                          const GroupFrameShape& shape)
{
    const int h = r.height();
    const int upper = std::min(h / 2, shape.height - shape.top);
    const int lower = std::min(h - upper, shape.height - shape.top - upper);
    // Each half drawn as the off-screen picture was laid down: no
    // smoothing, each pixel over what is there.
    // A half outside the painter's clip (a child's repaint above or below
    // it) is not drawn: the style works through all of its border picture
    // even when nothing of it shows.
    const QRectF clip = p.hasClipping() ? p.clipBoundingRect() : QRectF();
    const auto half = [&](int clipTop, int rows, int frameTop) {
        if (rows <= 0)
            return;
        const QRect band(r.left(), clipTop, r.width(), rows);
        if (p.hasClipping() && !clip.intersects(QRectF(band)))
            return;
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setOpacity(1.0);
        p.setClipRect(band, Qt::IntersectClip);
        const QStyleOptionFrame o = GroupFrameOption(state, QRect(r.left(), frameTop, r.width(), shape.height), w);
        DrawFrameGroupBox(style, o, p, w);
        p.restore();
    };
    half(r.top(), upper, r.top() - shape.top);
    half(r.bottom() + 1 - lower, lower, r.bottom() + 1 - shape.height);
}

// Drawing the two halves costs the style's border-picture routine twice, a
// transformed blit per piece of it, and a box's frame is drawn once for each
// of its transparent children on every paint of the window. So a frame drawn
// often is drawn once more into a transparent picture, and every later paint
// lays the picture over what is there: the same pixels, as each pixel of the
// frame is drawn once, over what lies below it, either way.
//
// Only the bands along the box's edges are kept as drawn. Inside them a
// frame draws one colour all over (nothing, or a faint wash), kept as a
// single pixel stretched over the inside: for a box as large as a page, a
// few rows along the top and bottom and a few columns down the sides
// instead of the whole rectangle.
struct GroupFramePiece {
    QRect place;  // relative to the box's top left, in the painter's units
    QImage image;
    bool stretched = false;  // the inside's one colour, stretched over place
};

struct GroupFramePicture {
    std::vector<GroupFramePiece> pieces;
    qsizetype bytes = 0;
    // kSeen: drawn straight so far, draws times; kStraight: too large, or not
    // the same pixels.
    enum { kKept, kSeen, kStraight } use = kKept;
    int draws = 0;
};

struct GroupFramePictureKey {
    GroupFrameKey frame;
    int scale;
    bool operator==(const GroupFramePictureKey&) const = default;
};

void DrawGroupFramePicture(QPainter& p, const GroupFramePicture& picture, QPoint at)
{
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setOpacity(1.0);
    for (const GroupFramePiece& piece : picture.pieces) {
        const QRect place = piece.place.translated(at);
        if (piece.stretched)
            p.drawImage(place, piece.image);
        else
            p.drawImage(place.topLeft(), piece.image);
    }
    p.restore();
}

// Laying a picture over the pixels below gives what the style draws straight
// onto them when the style draws each pixel once. A style that draws some
// pixels twice, one layer over another, comes out a shade off here and there;
// such a frame is drawn straight. Tried on a background of many colours,
// over the bands and a patch of the inside (the inside is all alike), each
// drawn straight under a clip of its own: under a clip of many rectangles
// the painter hands the style's drawing out to helper threads and waits
// for each piece, and an unclipped drawing works through the whole inside.
bool PictureMatchesStraightDrawing(QStyle* style, QStyle::State state, QSize size, const QWidget* w,
                                   const GroupFrameShape& shape, int scale, const GroupFramePicture& picture)
{
    // One tried place at a time, each in a picture of its own size: a box as
    // large as a page would otherwise take two page-sized pictures for a
    // moment, the program's peak memory.
    for (const GroupFramePiece& piece : picture.pieces) {
        GroupFramePiece part = piece;
        if (piece.stretched)
            part.place = QRect(piece.place.center() - QPoint(4, 4), QSize(8, 8)).intersected(piece.place);
        const QRect place = part.place;
        if (place.isEmpty())
            continue;
        QImage straight(place.size() * scale, QImage::Format_ARGB32_Premultiplied);
        const int width = straight.width();
        // Each row a run of one pattern, started at a different place.
        std::vector<QRgb> pattern(static_cast<std::size_t>(width) + 256);
        for (std::size_t i = 0; i < pattern.size(); ++i)
            pattern[i] = qRgb(static_cast<int>(i * 29 % 256), static_cast<int>(i * 53 % 256), static_cast<int>(i * 7 % 256));
        for (int y = 0; y < straight.height(); ++y)
            std::memcpy(straight.scanLine(y), pattern.data() + y * 101 % 256, static_cast<std::size_t>(width) * sizeof(QRgb));
        straight.setDevicePixelRatio(scale);
        QImage laid = straight.copy();
        {
            QPainter sp(&straight);
            sp.translate(-place.topLeft());
            sp.setClipRect(place);
            DrawGroupFrameHalves(style, sp, state, QRect(QPoint(0, 0), size), w, shape);
        }
        {
            QPainter lp(&laid);
            lp.translate(-place.topLeft());
            GroupFramePicture one;
            one.pieces.push_back(std::move(part));
            DrawGroupFramePicture(lp, one, QPoint(0, 0));
        }
        for (int y = 0; y < straight.height(); ++y) {
            if (std::memcmp(straight.constScanLine(y), laid.constScanLine(y), static_cast<std::size_t>(width) * sizeof(QRgb)) != 0)
                return false;
        }
    }
    return true;
}

QRgb PixelAt(const QImage& image, int x, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
}

// Whether the row has, between left and right, a pixel unlike the inside
// (a row of the inside's colour as wide as the picture).
bool RowDiffersBetween(const QImage& image, int y, int left, int right, const std::vector<QRgb>& inside)
{
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    return std::memcmp(line + left, inside.data(), static_cast<std::size_t>(right - left) * sizeof(QRgb)) != 0;
}

// The pictures of the few boxes on screen at a time, most recently drawn
// first, within a byte budget; forgotten with the shapes. A picture larger
// than a quarter of it is not kept: such a frame is drawn straight.
constexpr qsizetype kGroupFramePictureBudget = 512 * 1024;
constexpr qsizetype kLargestGroupFramePicture = kGroupFramePictureBudget / 4;

// Bytes of the frame drawn at a time while its picture is made: about a
// paint band's. Drawn whole into one picture, the frame of a box as large
// as a page took two megabytes for the moment it was looked at, the peak of
// the first paint of the window it is on.
constexpr qsizetype kGroupFrameStripBytes = 256 * 1024;

// The part of the frame's picture inside part (device pixels, from and to
// whole units), drawn at scale device pixels to a unit onto a transparent
// picture of its own: the pixels the whole picture has there.
QImage DrawGroupFramePart(QStyle* style, QStyle::State state, QSize size, const QWidget* w,
                          const GroupFrameShape& shape, int scale, const QRect& part)
{
    // Its pages in place at once, as it is filled whole.
    QImage image = memory::NewPictureImage(part.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter ip(&image);
    const QRect units(part.topLeft() / scale, part.size() / scale);
    ip.translate(-units.topLeft());
    // The half the part does not reach is not drawn.
    ip.setClipRect(units);
    DrawGroupFrameHalves(style, ip, state, QRect(QPoint(0, 0), size), w, shape);
    return image;
}

// The frame drawn at scale device pixels to a unit, cut into the bands round
// the edges that hold every pixel unlike the inside's; the bands are whole
// units wide so that each lands on whole device pixels. Each band is drawn
// into a picture of its own; the rows between them are looked at a strip at
// a time. A frame whose bands would make a picture larger than is kept gets
// no picture (bytes at the most).
GroupFramePicture MakeGroupFramePicture(QStyle* style, QStyle::State state, QSize size, const QWidget* w,
                                        const GroupFrameShape& shape, int scale)
{
    GroupFramePicture none;
    none.bytes = std::numeric_limits<qsizetype>::max();
    const int width = size.width() * scale, height = size.height() * scale;
    const auto toUnits = [scale](int pixels) { return (pixels + scale - 1) / scale * scale; };
    const auto draw = [&](const QRect& part) { return DrawGroupFramePart(style, state, size, w, shape, scale, part); };
    // The side edges' thickness across the middle row.
    const int middle = height / 2;
    const int middleUnit = middle / scale * scale;
    const QImage across = draw(QRect(0, middleUnit, width, scale));
    if (across.isNull())
        return none;
    const int row = middle - middleUnit;
    const QRgb inside = PixelAt(across, width / 2, row);
    int left = 0, right = 0;
    for (int x = 0; x < width / 2; ++x) {
        if (PixelAt(across, x, row) != inside)
            left = x + 1;
    }
    for (int x = width - 1; x >= width / 2; --x) {
        if (PixelAt(across, x, row) != inside)
            right = width - x;
    }
    left = toUnits(left);
    right = toUnits(right);
    // Then how far down from the top and up from the bottom the rows differ
    // between them: out from the middle row, which is alike between the side
    // edges, to the first row that is not.
    int top = 0, bottom = 0;
    if (left + right < width) {
        const std::vector<QRgb> insideRow(static_cast<std::size_t>(width), inside);
        const int stripRows =
            std::max(scale, static_cast<int>(kGroupFrameStripBytes / (qsizetype(width) * 4)) / scale * scale);
        bool found = false;
        for (int end = toUnits(middle); end > 0 && !found;) {
            const int start = std::max(0, end - stripRows);
            const QImage strip = draw(QRect(0, start, width, end - start));
            if (strip.isNull())
                return none;
            for (int y = std::min(end, middle) - 1; y >= start && !found; --y) {
                if (RowDiffersBetween(strip, y - start, left, width - right, insideRow)) {
                    top = y + 1;
                    found = true;
                }
            }
            end = start;
        }
        found = false;
        for (int start = (middle + 1) / scale * scale; start < height && !found;) {
            const int end = std::min(height, start + stripRows);
            const QImage strip = draw(QRect(0, start, width, end - start));
            if (strip.isNull())
                return none;
            for (int y = std::max(start, middle + 1); y < end && !found; ++y) {
                if (RowDiffersBetween(strip, y - start, left, width - right, insideRow)) {
                    bottom = height - y;
                    found = true;
                }
            }
            start = end;
        }
        top = toUnits(top);
        bottom = toUnits(bottom);
    }
    std::vector<QRect> bands;
    if (left + right >= width || top + bottom >= height) {
        bands.push_back(QRect(0, 0, width, height));
    } else {
        bands.push_back(QRect(0, 0, width, top));
        bands.push_back(QRect(0, height - bottom, width, bottom));
        bands.push_back(QRect(0, top, left, height - top - bottom));
        bands.push_back(QRect(width - right, top, right, height - top - bottom));
    }
    qsizetype bytes = 0;
    for (const QRect& band : bands)
        bytes += qsizetype(band.width()) * band.height() * 4;
    if (bytes > kLargestGroupFramePicture)
        return none;
    GroupFramePicture picture;
    for (const QRect& band : bands) {
        if (band.isEmpty())
            continue;
        QImage image = draw(band);
        if (image.isNull())
            return none;
        picture.bytes += image.sizeInBytes();
        picture.pieces.push_back({QRect(band.topLeft() / scale, band.size() / scale), std::move(image)});
    }
    if (bands.size() > 1 && qAlpha(inside) != 0) {
        QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
        pixel.setPixel(0, 0, inside);
        picture.bytes += pixel.sizeInBytes();
        const QRect centre(left, top, width - left - right, height - top - bottom);
        picture.pieces.push_back({QRect(centre.topLeft() / scale, centre.size() / scale), std::move(pixel), true});
    }
    return picture;
}

std::vector<std::pair<GroupFramePictureKey, GroupFramePicture>>& KnownGroupFramePictures()
{
    static std::vector<std::pair<GroupFramePictureKey, GroupFramePicture>> known;
    return known;
}

// Device pixels to a unit when the painter lays a picture's pixels one for
// one onto its device's (whole device pixels from the origin, no rotation
// or shear, the device's own scale); 0 otherwise, when the frame is drawn
// straight onto the painter.
int PictureScale(const QPainter& p)
{
    if (!p.paintEngine() || p.paintEngine()->type() != QPaintEngine::Raster || !p.device())
        return 0;
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxScale)
        return 0;
    const qreal scale = t.m11();
    if (scale != t.m22() || scale != p.device()->devicePixelRatio() || scale < 1 || scale > 4
        || scale != std::floor(scale) || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return 0;
    return static_cast<int>(scale);
}

// Puts the picture first, forgetting the least recently drawn ones beyond
// the budget.
void Remember(std::vector<std::pair<GroupFramePictureKey, GroupFramePicture>>& known,
              const GroupFramePictureKey& key, GroupFramePicture picture)
{
    qsizetype total = picture.bytes;
    for (const auto& k : known)
        total += k.second.bytes;
    constexpr std::size_t kKept = 32;
    while (!known.empty() && (total > kGroupFramePictureBudget || known.size() >= kKept)) {
        total -= known.back().second.bytes;
        known.pop_back();
    }
    known.insert(known.begin(), {key, std::move(picture)});
}

// The kept picture of the frame, made once the frame has been drawn often;
// null when the frame is drawn straight.
const GroupFramePicture* GroupFramePictureOf(const GroupFrameKey& frame, QStyle* style, QStyle::State state,
                                             const QRect& r, const QWidget* w, int scale)
{
    auto& known = KnownGroupFramePictures();
    const GroupFramePictureKey key{frame, scale};
    const auto found = std::find_if(known.begin(), known.end(), [&](const auto& k) { return k.first == key; });
    // Making a picture costs a few straight drawings of the frame and more
    // (about 3 million instructions for a box of 440 x 240), so a frame is
    // drawn straight until it has been drawn often at this look: a box
    // without transparent children drawn once, or a step of a resize that
    // draws a box and its few children once each, keeps no picture.
    constexpr int kDrawsBeforeAPicture = 12;
    if (found != known.end()) {
        std::rotate(known.begin(), found, found + 1);
        GroupFramePicture& entry = known.front().second;
        if (entry.use != GroupFramePicture::kSeen)
            return entry.use == GroupFramePicture::kKept ? &entry : nullptr;
        if (++entry.draws < kDrawsBeforeAPicture)
            return nullptr;
        known.erase(known.begin());
    } else {
        GroupFramePicture seen;
        seen.use = GroupFramePicture::kSeen;
        seen.draws = 1;
        Remember(known, key, std::move(seen));
        return nullptr;
    }
    const GroupFrameShape shape = GroupFrameShapeOf(frame, style, state, r, w);
    GroupFramePicture picture;
    if (shape.height > 0)
        picture = MakeGroupFramePicture(style, state, r.size(), w, shape, scale);
    if (shape.height == 0 || picture.bytes > kLargestGroupFramePicture
        || !PictureMatchesStraightDrawing(style, state, r.size(), w, shape, scale, picture)) {
        picture = {};
        picture.use = GroupFramePicture::kStraight;
    }
    Remember(known, key, std::move(picture));
    return known.front().second.use == GroupFramePicture::kKept ? &known.front().second : nullptr;
}

void DrawGroupFrame(QStyle* style, QPainter& p, QStyle::State state, const QRect& r, const QWidget* w)
{
    if (r.width() <= 0 || r.height() <= 0)
        return;
    const GroupFrameKey key = GroupFrameKeyOf(style, state, r, w);
    const int scale = PictureScale(p);
    if (const GroupFramePicture* picture = scale > 0 ? GroupFramePictureOf(key, style, state, r, w, scale) : nullptr) {
        DrawGroupFramePicture(p, *picture, r.topLeft());
        return;
    }
    const GroupFrameShape shape = GroupFrameShapeOf(key, style, state, r, w);
    if (shape.height > 0)
        DrawGroupFrameHalves(style, p, state, r, w, shape);
}

void DrawButtonPart(QStyle* style, QPainter& p, const TThemedElementDetails& d, const QRect& r,
                    const QWidget* w)
{
    switch (d.Part) {
    case 1: {  // push button: normal, hot, pressed, disabled, defaulted
        QStyleOptionButton o;
        o.rect = r;
        o.state = CommonState(d.State == 5 ? 1 : d.State);
        if (d.State == 5)
            o.features |= QStyleOptionButton::DefaultButton;
        style->drawControl(QStyle::CE_PushButtonBevel, &o, &p, w);
        break;
    }
    case 2: {  // radio: unchecked n/h/p/d, checked n/h/p/d
        QStyleOptionButton o;
        o.rect = r;
        o.state = CommonState((d.State - 1) % 4 + 1) | (d.State > 4 ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &o, &p, w);
        break;
    }
    case 3: {  // check box: unchecked, checked, mixed, each n/h/p/d
        QStyleOptionButton o;
        o.rect = r;
        const int group = (d.State - 1) / 4;
        o.state = CommonState((d.State - 1) % 4 + 1)
            | (group == 0       ? QStyle::State_Off
                   : group == 1 ? QStyle::State_On
                                : QStyle::State_NoChange);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &p, w);
        break;
    }
    case 4:  // group box: normal, disabled
        DrawGroupFrame(style, p, d.State == 2 ? QStyle::State_None : QStyle::State_Enabled, r, w);
        break;
    default: {
        QStyleOptionButton o;
        o.rect = r;
        o.state = QStyle::State_Enabled | QStyle::State_Raised;
        style->drawPrimitive(QStyle::PE_PanelButtonCommand, &o, &p, w);
        break;
    }
    }
}

}  // namespace

TThemeServices::TThemeServices()
{
    libraryAvailable_ = InitThemeLibrary();
    if (qApp)
        qApp->installEventFilter(this);
    UpdateThemes();
}

TThemeServices::~TThemeServices()
{
    if (qApp)
        qApp->removeEventFilter(this);
    UnloadThemeData();
    FreeThemeLibrary();
}

QStyle* TThemeServices::Style() const
{
    if (style_)
        return style_;
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
}

void TThemeServices::SetStyle(QStyle* style)
{
    style_ = style;
    UpdateThemes();
}

void TThemeServices::UpdateThemes()
{
    KnownGroupFrames().clear();
    KnownGroupFramePictures().clear();
    if (useThemes_)
        UnloadThemeData();
    useThemes_ = gVisualStyles && Style() != nullptr;
    controlsThemed_ = useThemes_;
}

void TThemeServices::UnloadThemeData()
{
    handles_.fill(0);
}

int TThemeServices::GetTheme(TThemedElement element)
{
    if (!useThemes_)
        return 0;
    if (handles_[element] == 0) {
        handles_[element] = element + 1;
        ++opens_;
    }
    return handles_[element];
}

void TThemeServices::DoOnThemeChange()
{
    if (OnThemeChange)
        OnThemeChange(this);
}

bool TThemeServices::eventFilter(QObject* watched, QEvent* event)
{
    // The application's style or palette changing is this platform's theme change.
    if (watched == qApp
        && (event->type() == QEvent::StyleChange || event->type() == QEvent::ApplicationPaletteChange)) {
        UpdateThemes();
        DoOnThemeChange();
    }
    return QObject::eventFilter(watched, event);
}

bool TThemeServices::DrawElement(TFcCanvas& canvas, const TThemedElementDetails& details, const TRect& rect,
                                 const std::optional<TRect>& clip)
{
    canvas.SaveState();
    if (clip)
        canvas.IntersectClipRect(*clip);
    QPainter& p = canvas.BeginPainter();
    const bool drawn = DrawElement(p, details, rect);
    canvas.EndPainter();
    canvas.RestoreState();
    return drawn;
}

bool TThemeServices::DrawElement(QPainter& p, const TThemedElementDetails& d, const TRect& rect,
                                 const QWidget* w)
{
    QStyle* style = Style();
    if (!style)
        return false;
    GetTheme(d.Element);
    const QRect r = ToQRect(rect);
    switch (d.Element) {
    case teButton: DrawButtonPart(style, p, d, r, w); return true;
    case teComboBox: {  // drop-down button: normal, hot, pressed, disabled
        QStyleOptionComboBox o;
        o.rect = r;
        o.state = CommonState(d.State);
        o.subControls = QStyle::SC_ComboBoxArrow;
        o.activeSubControls = d.State == 3 ? QStyle::SC_ComboBoxArrow : QStyle::SC_None;
        o.frame = false;
        style->drawComplexControl(QStyle::CC_ComboBox, &o, &p, w);
        return true;
    }
    case teEdit: {  // text: normal, hot, selected, disabled, focused, read-only, assist
        QStyleOptionFrame o;
        o.rect = r;
        o.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        o.state = d.State == 4 ? QStyle::State_None : QStyle::State_Enabled | QStyle::State_Sunken;
        if (d.State == 2)
            o.state |= QStyle::State_MouseOver;
        if (d.State == 5)
            o.state |= QStyle::State_HasFocus;
        if (d.State == 6)
            o.state |= QStyle::State_ReadOnly;
        style->drawPrimitive(QStyle::PE_PanelLineEdit, &o, &p, w);
        return true;
    }
    case teProgress: {  // bar, vertical bar, chunk, vertical chunk
        QStyleOptionProgressBar o;
        o.rect = r;
        o.state = QStyle::State_Enabled | (d.Part % 2 == 0 ? QStyle::State_None : QStyle::State_Horizontal);
        o.minimum = 0;
        o.maximum = 100;
        o.progress = 100;
        style->drawControl(d.Part <= 2 ? QStyle::CE_ProgressBarGroove : QStyle::CE_ProgressBarContents, &o,
                           &p, w);
        return true;
    }
    case teToolBar: {
        if (d.Part >= 5) {  // separators
            QStyleOption o;
            o.rect = r;
            o.state = QStyle::State_Enabled | (d.Part == 5 ? QStyle::State_Horizontal : QStyle::State_None);
            style->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &o, &p, w);
            return true;
        }
        // normal, hot, pressed, disabled, checked, checked hot
        QStyleOptionToolButton o;
        o.rect = r;
        o.state = d.State >= 5 ? QStyle::State_Enabled | QStyle::State_On | QStyle::State_Sunken
                               : CommonState(d.State);
        if (d.State == 2 || d.State == 6)
            o.state |= QStyle::State_MouseOver | QStyle::State_AutoRaise;
        style->drawPrimitive(QStyle::PE_PanelButtonTool, &o, &p, w);
        if (d.Part == 2 || d.Part == 4) {
            QStyleOption arrow;
            arrow.rect = d.Part == 2 ? QRect(r.right() - 8, r.top(), 8, r.height()) : r;
            arrow.state = o.state;
            style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, w);
        }
        return true;
    }
    case teSpin: {  // up, down, up horizontal, down horizontal; each n/h/p/d
        QStyleOptionSpinBox o;
        o.rect = r;
        o.state = CommonState(d.State);
        o.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        o.frame = false;
        static constexpr QStyle::PrimitiveElement arrows[] = {
            QStyle::PE_IndicatorSpinUp, QStyle::PE_IndicatorSpinDown, QStyle::PE_IndicatorArrowRight,
            QStyle::PE_IndicatorArrowLeft};
        style->drawPrimitive(QStyle::PE_PanelButtonBevel, &o, &p, w);
        style->drawPrimitive(arrows[std::clamp(d.Part, 1, 4) - 1], &o, &p, w);
        return true;
    }
    case teStatus: {  // pane, gripper pane, gripper
        QStyleOption o;
        o.rect = r;
        o.state = QStyle::State_Enabled;
        if (d.Part == 3) {
            QStyleOptionSizeGrip g;
            g.rect = r;
            g.state = QStyle::State_Enabled;
            g.corner = Qt::BottomRightCorner;
            style->drawControl(QStyle::CE_SizeGrip, &g, &p, w);
        } else {
            style->drawPrimitive(QStyle::PE_FrameStatusBarItem, &o, &p, w);
        }
        return true;
    }
    case teWindow: {
        // Close buttons (plain, small, MDI): the style's small close button.
        if (d.Part >= 18 && d.Part <= 20) {
            QStyleOption o;
            o.rect = r;
            o.state = CommonState(d.State);
            style->drawPrimitive(QStyle::PE_IndicatorTabClose, &o, &p, w);
            return true;
        }
        return false;
    }
    case teTab: {
        if (d.Part >= 9) {  // pane and body
            QStyleOptionTabWidgetFrame o;
            o.rect = r;
            o.state = QStyle::State_Enabled;
            style->drawPrimitive(QStyle::PE_FrameTabWidget, &o, &p, w);
            return true;
        }
        // normal, hot, selected, disabled, focused
        QStyleOptionTab o;
        o.rect = r;
        o.state = d.State == 4 ? QStyle::State_None : QStyle::State_Enabled;
        if (d.State == 2)
            o.state |= QStyle::State_MouseOver;
        if (d.State == 3)
            o.state |= QStyle::State_Selected;
        if (d.State == 5)
            o.state |= QStyle::State_HasFocus;
        style->drawControl(QStyle::CE_TabBarTabShape, &o, &p, w);
        return true;
    }
    case teHeader: {
        QStyleOptionHeader o;
        o.rect = r;
        o.state = CommonState(d.State);
        style->drawControl(QStyle::CE_HeaderSection, &o, &p, w);
        return true;
    }
    default: return false;
    }
}

void TThemeServices::DrawEdge(TFcCanvas& canvas, const TThemedElementDetails&, const TRect& rect,
                              unsigned edge, unsigned flags, TRect* content)
{
    // The bit order of BF_ sides is the order of TSide.
    const TSides sides = static_cast<TSides>(flags & BF_RECT);
    TFrameStyle style = fsNone;
    switch (edge & 0xF) {
    case EDGE_RAISED: style = fsRaised; break;
    case EDGE_SUNKEN: style = fsLowered; break;
    case EDGE_ETCHED: style = fsGroove; break;
    case EDGE_BUMP: style = fsBump; break;
    case BDR_RAISEDOUTER:
    case BDR_RAISEDINNER: style = fsPopup; break;
    case BDR_SUNKENOUTER:
    case BDR_SUNKENINNER: style = fsStatus; break;
    default: break;
    }
    const TRect inner = DrawBorderSides(canvas, rect, style, sides);
    if (content)
        *content = (flags & BF_ADJUST) ? inner : rect;
}

void TThemeServices::DrawIcon(TFcCanvas& canvas, const TThemedElementDetails&, const TRect& rect,
                              const TFcImageList& images, int index)
{
    if (index < 0 || index >= images.Count())
        return;
    QPainter& p = canvas.BeginPainter();
    const QImage& image = images.Image(index);
    p.drawImage(rect.Left + (rect.Width() - image.width()) / 2,
                rect.Top + (rect.Height() - image.height()) / 2, image);
    canvas.EndPainter();
}

void TThemeServices::DrawParentBackground(QWidget* control, TFcCanvas& canvas,
                                          const TThemedElementDetails* details, bool onlyIfTransparent)
{
    if (onlyIfTransparent && details && !HasTransparentParts(*details))
        return;
    DrawParentImage(control, canvas, false);
}

void TThemeServices::DrawText(TFcCanvas& canvas, const TThemedElementDetails& details, const QString& text,
                              TRect rect, unsigned flags)
{
    canvas.SaveState();
    QPalette palette =
        qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::palette() : QPalette();
    const bool disabled = (details.Element == teButton && details.State == 4 && details.Part == 1);
    const QColor c = palette.color(disabled ? QPalette::Disabled : QPalette::Active, QPalette::ButtonText);
    canvas.FontColor = RGB(c.red(), c.green(), c.blue());
    canvas.BkMode = TBkMode::Transparent;
    canvas.DrawText(text, rect, flags);
    canvas.RestoreState();
}

TRect TThemeServices::ContentRect(const TThemedElementDetails&, const TRect& bounds) const
{
    QStyle* style = Style();
    const int frame = style ? style->pixelMetric(QStyle::PM_DefaultFrameWidth) : 2;
    return bounds.Inflated(-frame, -frame);
}

bool TThemeServices::HasTransparentParts(const TThemedElementDetails& d) const
{
    // Push buttons with rounded corners, round glyphs and group frames leave
    // their parent showing; a button's own colour must not fill those corners.
    return d.Element == teButton && d.Part >= 1 && d.Part <= 4;
}

TColor TThemeServices::ColorToRGB(TColor color, const TThemedElementDetails* details) const
{
    if (!IsSystemColor(color) || !details || color == clNone)
        return color;
    const QPalette palette =
        qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::palette() : QPalette();
    const int index = static_cast<int>(color & 0xFF);
    return index < kSystemColorCount ? SystemColorsFromPalette(palette)[index] : clBlack;
}

SystemColorTable SystemColorsFromPalette(const QPalette& palette)
{
    SystemColorTable table = ClassicSystemColors();
    const auto set = [&](int index, QPalette::ColorRole role) {
        const QColor c = palette.color(QPalette::Active, role);
        table[index] = RGB(c.red(), c.green(), c.blue());
    };
    set(COLOR_WINDOW, QPalette::Base);
    set(COLOR_WINDOWTEXT, QPalette::Text);
    set(COLOR_MENU, QPalette::Window);
    set(COLOR_MENUTEXT, QPalette::WindowText);
    set(COLOR_BTNFACE, QPalette::Button);
    set(COLOR_BTNTEXT, QPalette::ButtonText);
    set(COLOR_BTNSHADOW, QPalette::Mid);
    set(COLOR_BTNHIGHLIGHT, QPalette::Light);
    set(COLOR_3DDKSHADOW, QPalette::Shadow);
    set(COLOR_3DLIGHT, QPalette::Midlight);
    set(COLOR_HIGHLIGHT, QPalette::Highlight);
    set(COLOR_HIGHLIGHTTEXT, QPalette::HighlightedText);
    set(COLOR_INFOBK, QPalette::ToolTipBase);
    set(COLOR_INFOTEXT, QPalette::ToolTipText);
    const QColor gray = palette.color(QPalette::Disabled, QPalette::Text);
    table[COLOR_GRAYTEXT] = RGB(gray.red(), gray.green(), gray.blue());
    return table;
}

void FillSystemColorsFromPalette(const QPalette& palette)
{
    SetSystemColors(SystemColorsFromPalette(palette));
}

void TThemeServices::PaintBorder(TFcCanvas& canvas, const TRect& rect)
{
    canvas.SaveState();
    canvas.ExcludeClipRect(rect.Inflated(-2, -2));
    canvas.IntersectClipRect(rect);
    DrawElement(canvas, GetElementDetails(teEditTextNormal), rect);
    canvas.RestoreState();
}

TThemeServices* ThemeServices()
{
    static TThemeServices* services = new TThemeServices;
    return services;
}

void SetVisualStylesEnabled(bool enabled)
{
    if (gVisualStyles == enabled)
        return;
    gVisualStyles = enabled;
    ThemeServices()->UpdateThemes();
}

bool VisualStylesEnabled()
{
    return gVisualStyles;
}

}  // namespace tw::controls
