/*
 * Shows one picture, fitted to the widget, taken from an image list at an index when a list is set
 * and from its own source otherwise, optionally recoloured with a tint and lit by a brightness
 * glow. Each setter ignores an unchanged value and otherwise schedules a repaint. paintEvent
 * resolves the picture, places it, and draws it over its glow as one pixmap from ShadowedPicture.
 */
#include "TGlyph.h"

#include "Shadow.h"
#include "TImageList.h"

#include <QPainter>

TGlyph::TGlyph(QWidget* parent) : QWidget(parent) {}

TGlyph::~TGlyph() = default;

void TGlyph::SetImageList(TImageList* list) {
    if (list == FImageList) {
        return;
    }
    FImageList = list;
    // The name is remembered so that ImageListName can still answer once the list is unset.
    FImageListName = list ? list->objectName() : QString();
    update();
}

void TGlyph::SetImageIndex(int index) {
    if (index == FImageIndex) {
        return;
    }
    FImageIndex = index;
    update();
}

QString TGlyph::ImageListName() const {
    return FImageList ? FImageList->objectName() : FImageListName;
}

void TGlyph::SetImageListName(const QString& name) {
    // While a list is set, its own objectName wins, so a stored name would be ignored.
    if (!FImageList) {
        FImageListName = name;
    }
}

QString TGlyph::Picture() const {
    return FPicture ? FPicture->Source() : QString();
}

void TGlyph::SetPicture(const QString& source) {
    if (source == Picture()) {
        return;
    }
    if (source.isEmpty()) {
        FPicture.reset();
    } else {
        FPicture.emplace(source);
    }
    update();
}

void TGlyph::SetGlowColor(const QColor& color) {
    if (color == FGlowColor) {
        return;
    }
    FGlowColor = color;
    update();
}

void TGlyph::SetGlowSoftness(qreal softness) {
    if (softness == FGlowSoftness) {
        return;
    }
    FGlowSoftness = softness;
    update();
}

void TGlyph::SetGlowOpacity(qreal opacity) {
    if (opacity == FGlowOpacity) {
        return;
    }
    FGlowOpacity = opacity;
    update();
}

void TGlyph::SetTint(const QColor& color) {
    if (color == FTint) {
        return;
    }
    FTint = color;
    update();
}

const TSvgPicture* TGlyph::ShownPicture() const {
    if (FImageList) {
        return FImageList->Picture(FImageIndex);
    }
    // With a list set, its picture is shown even when Picture has a source too.
    return FPicture ? &*FPicture : nullptr;
}

// The glow and the picture come as one cached pixmap, so that a digit shown again is one blit.
void TGlyph::paintEvent(QPaintEvent*) {
    const TSvgPicture* picture = ShownPicture();
    if (!picture) {
        return;
    }
    QPainter painter(this);
    const TPlacedPicture placed = PlacePicture(painter, *picture, rect(), PICTURE_FIT);
    const QPixmap& shown = FTint.isValid() ? FTinted.Of(placed.Pixmap, FTint) : placed.Pixmap;
    if (FGlowColor.isValid() && FGlowOpacity > 0) {
        // A tint also colours the glow, so the glyph and its glow match.
        const QColor color = FTint.isValid() ? FTint : FGlowColor;
        const TShadowLook glow{0.0, 0.0, FGlowSoftness, FGlowOpacity, color};
        const TShadowedPicture lit = ShadowedPicture(shown, glow, SHADOW_FROM_BRIGHTNESS);
        // lit.Offset is where the combined pixmap starts relative to the picture, up and left of
        // it by the glow's padding.
        painter.drawPixmap(placed.TopLeft + lit.Offset, lit.Pixmap);
        return;
    }
    painter.drawPixmap(placed.TopLeft, shown);
}
