#include "TRectangle.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

TRectangle::TRectangle(QWidget* parent) : QWidget(parent) {}

void TRectangle::SetFillKind(TFillKind kind) {
    if (kind == FFillKind) {
        return;
    }
    FFillKind = kind;
    FTile = QPixmap();
    update();
}

void TRectangle::SetFillColor(const QColor& color) {
    if (color == FFillColor) {
        return;
    }
    FFillColor = color;
    FTile = QPixmap();
    if (FFillKind == FILL_SOLID) {
        update();
    }
}

void TRectangle::SetFillGradient(const QBrush& brush) {
    if (brush == FFillGradient) {
        return;
    }
    FFillGradient = brush;
    if (FFillKind == FILL_GRADIENT) {
        update();
    }
}

void TRectangle::SetStrokeColor(const QColor& color) {
    if (color == FStrokeColor) {
        return;
    }
    FStrokeColor = color;
    FTile = QPixmap();
    update();
}

void TRectangle::SetStrokeThickness(qreal thickness) {
    if (thickness == FStrokeThickness) {
        return;
    }
    FStrokeThickness = thickness;
    FTile = QPixmap();
    update();
}

void TRectangle::SetHitTest(bool hitTest) {
    FHitTest = hitTest;
}

// An outline, and a solid fill inside it, look the same all along each edge: once the rectangle
// stands on whole device pixels it is drawn from a small cached picture of the look, its corners
// as they are and its edges stretched, so that a repaint of part of it (under a digit that
// changed) does not trace the outline again.
void TRectangle::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal ratio = painter.device()->devicePixelRatio();
    const int margin = static_cast<int>(std::ceil(FStrokeThickness * ratio)) + 1;
    const QSizeF pixels = QSizeF(size()) * ratio;
    const bool tiles = FFillKind != FILL_GRADIENT && FStrokeThickness > 0 &&
                       pixels.width() == std::round(pixels.width()) &&
                       pixels.height() == std::round(pixels.height()) &&
                       pixels.width() > 2 * margin && pixels.height() > 2 * margin;
    if (!tiles) {
        PaintLook(painter, rect());
        return;
    }
    PaintTiled(painter, event->rect(), ratio, margin, pixels.toSize());
}

void TRectangle::PaintLook(QPainter& painter, const QRectF& box) const {
    // The outline lies inside the rectangle, so half its thickness in from the edge.
    const qreal inset = FStrokeThickness / 2;
    const QRectF outline = box.adjusted(inset, inset, -inset, -inset);
    switch (FFillKind) {
    case FILL_SOLID:
        painter.fillRect(outline, FFillColor);
        break;
    case FILL_GRADIENT:
        painter.fillRect(outline, FFillGradient);
        break;
    case FILL_NONE:
        break;
    }
    if (FStrokeThickness > 0) {
        painter.setPen(QPen(FStrokeColor, FStrokeThickness));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(outline);
    }
}

// The look of a rectangle `margin` device pixels past its corners each way and one pixel between
// them, made once for the device pixel ratio it is shown at.
const QPixmap& TRectangle::Tile(qreal ratio, int margin) {
    if (!FTile.isNull() && FTileRatio == ratio) {
        return FTile;
    }
    const int side = 2 * margin + 1;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintLook(painter, QRectF(0, 0, side / ratio, side / ratio));
    painter.end();
    image.setDevicePixelRatio(1.0);
    FTile = QPixmap::fromImage(std::move(image));
    FTileRatio = ratio;
    return FTile;
}

// The nine parts in device pixels (corners, edges and, for a fill, the middle), those that the
// repaint reaches.
void TRectangle::PaintTiled(QPainter& painter, const QRect& exposed, qreal ratio, int margin,
                            const QSize& pixels) {
    const QPixmap& tile = Tile(ratio, margin);
    const int xs[] = {0, margin, pixels.width() - margin, pixels.width()};
    const int ys[] = {0, margin, pixels.height() - margin, pixels.height()};
    const int from[] = {0, margin, margin + 1, 2 * margin + 1};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QRectF target(xs[column] / ratio, ys[row] / ratio,
                                (xs[column + 1] - xs[column]) / ratio,
                                (ys[row + 1] - ys[row]) / ratio);
            if (!target.intersects(exposed)) {
                continue;
            }
            if (row == 1 && column == 1) {
                if (FFillKind == FILL_SOLID) {
                    painter.fillRect(target.intersected(exposed), FFillColor);
                }
                continue;
            }
            const QRectF source(from[column], from[row], from[column + 1] - from[column],
                                from[row + 1] - from[row]);
            painter.drawPixmap(target, tile, source);
        }
    }
}

void TRectangle::mousePressEvent(QMouseEvent* event) {
    if (!FHitTest) {
        event->ignore(); // the control under the rectangle takes the click
        return;
    }
    FPressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TRectangle::mouseReleaseEvent(QMouseEvent* event) {
    if (!FHitTest) {
        event->ignore();
        return;
    }
    const bool click = FPressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    FPressed = false;
    event->accept();
    if (click) {
        emit clicked();
    }
}
