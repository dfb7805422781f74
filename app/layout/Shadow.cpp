/*
 * Makes drop shadows and glows: the picture's alpha, or its brightest channel, is copied into a
 * padded 8-bit plane, box-blurred three times along rows and columns, then tinted with the look's
 * colour into a premultiplied pixmap. The blur radius and padding come from the look's softness
 * and the picture's device pixel ratio. ShadowTopLeft places the padded shadow at whole device
 * pixels, so that the padding is undone exactly. DrawShadow caches the tinted shadow alone and
 * applies opacity only when drawing. ShadowedPicture caches the picture composited over its
 * shadow, with opacity and placement folded into its key.
 */
#include "Shadow.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Three box blurs in a row approximate a Gaussian; each box reaches a third of the blur.
constexpr int BoxPasses = 3;

// Each of the three passes gets a third of the blur, rounded and never less than 1: 9 device
// pixels give a radius of 3, while 1 device pixel rounds to 0 and is raised to 1.
int BoxRadius(qreal blurDevicePx) {
    return std::max(1, static_cast<int>(std::lround(blurDevicePx / BoxPasses)));
}

// One box blur of `count` samples `stride` apart, zeros outside.
void BlurLine(std::uint8_t* line, int count, int stride, int radius, std::vector<int>& scratch) {
    // The line is copied first because the running sum must read unblurred samples while the
    // results overwrite them in place.
    scratch.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        scratch[static_cast<std::size_t>(i)] = line[i * stride];
    }
    const int width = 2 * radius + 1;
    int sum = 0;
    // Primes the window with samples 0 to radius-1, so that adding sample i+radius at i = 0 makes
    // the window [i-radius, i+radius]; samples beyond the line count as zero.
    for (int i = 0; i < std::min(radius, count); ++i) {
        sum += scratch[static_cast<std::size_t>(i)];
    }
    for (int i = 0; i < count; ++i) {
        if (i + radius < count) {
            sum += scratch[static_cast<std::size_t>(i + radius)];
        }
        if (i - radius - 1 >= 0) {
            sum -= scratch[static_cast<std::size_t>(i - radius - 1)];
        }
        // Divides by the full width even at the ends, so the mask fades toward zero at the plane's
        // edges, rounding to nearest: a sum of 10 over width 7 gives (10+3)/7 = 1.
        line[i * stride] = static_cast<std::uint8_t>((sum + width / 2) / width);
    }
}

// The picture's mask, padded by `pad` on every side, blurred in place.
std::vector<std::uint8_t> BlurredMask(const QImage& image, int pad, int radius, TShadowMask mask) {
    const int width = image.width() + 2 * pad;
    const int height = image.height() + 2 * pad;
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(width) * height, 0);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::uint8_t* out = plane.data() + static_cast<std::size_t>(y + pad) * width + pad;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = row[x];
            // SHADOW_FROM_BRIGHTNESS takes the largest colour channel, and because the image is
            // premultiplied a faint pixel casts little.
            out[x] = static_cast<std::uint8_t>(
                mask == SHADOW_FROM_ALPHA ? qAlpha(pixel)
                                          : std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}));
        }
    }
    std::vector<int> scratch;
    // Rows, then columns, in each pass; three passes of radius r spread a pixel by 3r, which is
    // why the plane is padded by BoxPasses * radius.
    for (int pass = 0; pass < BoxPasses; ++pass) {
        for (int y = 0; y < height; ++y) {
            BlurLine(plane.data() + static_cast<std::size_t>(y) * width, width, 1, radius, scratch);
        }
        for (int x = 0; x < width; ++x) {
            BlurLine(plane.data() + x, height, width, radius, scratch);
        }
    }
    return plane;
}

int ShadowRadius(const TShadowLook& look, qreal ratio) {
    return BoxRadius(look.Softness * Looks::BlurPxPerSoftness * ratio);
}

QPixmap BlurredShadow(const QPixmap& picture, const QColor& color, int radius, TShadowMask mask) {
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int pad = BoxPasses * radius;
    const std::vector<std::uint8_t> plane = BlurredMask(image, pad, radius, mask);
    QImage shadow(image.width() + 2 * pad, image.height() + 2 * pad,
                  QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < shadow.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        const std::uint8_t* in = plane.data() + static_cast<std::size_t>(y) * shadow.width();
        for (int x = 0; x < shadow.width(); ++x) {
            // The plane scales the colour's alpha, and the channels are premultiplied to match the
            // format: a mask of 128 under opaque red gives alpha 128 and red 128.
            const int alpha = in[x] * color.alpha() / 255;
            row[x] = qRgba(color.red() * alpha / 255, color.green() * alpha / 255,
                           color.blue() * alpha / 255, alpha);
        }
    }
    QPixmap result = QPixmap::fromImage(shadow);
    // Keeping the picture's ratio makes the padding, counted in device pixels, come out as pad /
    // ratio logical pixels when drawn.
    result.setDevicePixelRatio(picture.devicePixelRatio());
    return result;
}

// Where the shadow made at `ratio` of a picture at `pictureTopLeft` goes: whole device pixels
// keep it as sharp as its blur allows.
QPointF ShadowTopLeft(const QPointF& pictureTopLeft, const TShadowLook& look, qreal ratio) {
    // The padding in logical pixels: ratio 2 and radius 3 give 3 * 3 / 2 = 4.5.
    const qreal pad = BoxPasses * ShadowRadius(look, ratio) / ratio;
    const QPointF offset = ShadowOffset(look);
    // With that padding, a picture at x = 10 with no offset puts the shadow at round((10 - 4.5) *
    // 2) / 2 = 5.5.
    return {std::round((pictureTopLeft.x() + offset.x() - pad) * ratio) / ratio,
            std::round((pictureTopLeft.y() + offset.y() - pad) * ratio) / ratio};
}

// The picture over its shadow on a canvas of `bounds`: the box of both in device pixels, the
// picture's top-left corner at the origin.
QPixmap MakeShadowedPicture(const QPixmap& picture, const TShadowLook& look, TShadowMask mask,
                            const QRect& bounds) {
    const qreal ratio = picture.devicePixelRatio();
    QImage canvas(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // Drawing the picture at minus the box's corner puts the box's top-left at the canvas origin;
    // the shadow is placed relative to the same point.
    const QPointF origin = -QPointF(bounds.topLeft()) / ratio;
    DrawMadeShadow(painter, MakeShadow(picture, look, mask), origin, look);
    painter.drawPixmap(origin, picture);
    painter.end();
    return QPixmap::fromImage(std::move(canvas));
}

} // namespace

QPointF ShadowOffset(const TShadowLook& look) {
    const qreal radians = qDegreesToRadians(look.Direction);
    // Sine drives y, so in Qt's y-down coordinates a direction of 90 degrees points down.
    return {look.Distance * std::cos(radians), look.Distance * std::sin(radians)};
}

qreal ShadowReach(const TShadowLook& look) {
    const QPointF offset = ShadowOffset(look);
    // Softness enters here unrounded, in logical pixels, while the drawn blur uses the rounded box
    // radius.
    return std::max(std::abs(offset.x()), std::abs(offset.y())) +
           look.Softness * Looks::BlurPxPerSoftness;
}

QPixmap MakeShadow(const QPixmap& picture, const TShadowLook& look, TShadowMask mask) {
    if (picture.isNull()) {
        return {};
    }
    return BlurredShadow(picture, look.Color, ShadowRadius(look, picture.devicePixelRatio()), mask);
}

void DrawMadeShadow(QPainter& painter, const QPixmap& shadow, const QPointF& pictureTopLeft,
                    const TShadowLook& look) {
    // Opacity is not baked into the pixmap, so it is applied here, and the painter's own opacity
    // is restored afterwards.
    if (shadow.isNull() || look.Opacity <= 0.0) {
        return;
    }
    const qreal opacity = painter.opacity();
    painter.setOpacity(opacity * look.Opacity);
    painter.drawPixmap(ShadowTopLeft(pictureTopLeft, look, shadow.devicePixelRatio()), shadow);
    painter.setOpacity(opacity);
}

void DrawShadow(QPainter& painter, const QPixmap& picture, const QPointF& pictureTopLeft,
                const TShadowLook& look, TShadowMask mask) {
    if (picture.isNull() || look.Opacity <= 0.0) {
        return;
    }
    // Opacity, direction and distance stay out of the key because they apply only when drawing;
    // the ratio counts only through the radius.
    const QString key = QStringLiteral("kov-shadow:%1:%2:%3:%4")
                            .arg(picture.cacheKey())
                            .arg(look.Color.rgba())
                            .arg(ShadowRadius(look, picture.devicePixelRatio()))
                            .arg(mask);
    QPixmap shadow;
    if (!QPixmapCache::find(key, &shadow)) {
        shadow = MakeShadow(picture, look, mask);
        QPixmapCache::insert(key, shadow);
    }
    DrawMadeShadow(painter, shadow, pictureTopLeft, look);
}

TShadowedPicture ShadowedPicture(const QPixmap& picture, const TShadowLook& look,
                                 TShadowMask mask) {
    if (picture.isNull() || look.Opacity <= 0.0) {
        return {picture, QPointF()};
    }
    const qreal ratio = picture.devicePixelRatio();
    const int radius = ShadowRadius(look, ratio);
    const int pad = BoxPasses * radius;
    // The shadow's rectangle in device pixels for a picture at the origin, larger than the picture
    // by the padding on each side.
    const QRect shadowRect((ShadowTopLeft(QPointF(), look, ratio) * ratio).toPoint(),
                           picture.size() + QSize(2 * pad, 2 * pad));
    // The canvas must hold both; for a glow with no offset the shadow contains the picture, so
    // bounds equals shadowRect and starts at (-pad, -pad).
    const QRect bounds = shadowRect.united(QRect(QPoint(), picture.size()));
    // Unlike DrawShadow, opacity and the shadow's placement are baked into the pixmap, so they
    // join the key.
    const QString key = QStringLiteral("kov-shadowed:%1:%2:%3:%4:%5:%6:%7")
                            .arg(picture.cacheKey())
                            .arg(look.Color.rgba())
                            .arg(radius)
                            .arg(mask)
                            .arg(look.Opacity)
                            .arg(shadowRect.x())
                            .arg(shadowRect.y());
    QPixmap shadowed;
    if (!QPixmapCache::find(key, &shadowed)) {
        shadowed = MakeShadowedPicture(picture, look, mask, bounds);
        QPixmapCache::insert(key, shadowed);
    }
    // For a glow with pad 9 at ratio 2, the pixmap is drawn 4.5 logical pixels up and left of the
    // picture.
    return {shadowed, QPointF(bounds.topLeft()) / ratio};
}
