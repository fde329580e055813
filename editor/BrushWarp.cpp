/*
 * Bends a picture of bristles around a lever's stalk and shades the strip where the stalk enters
 * its slot, as two images. warpBrush is the way in and keeps the source copies, both layers and
 * the last angles in BrushState, so an unchanged call returns a stored image. On a change
 * parametersFor derives the geometry, warpBackLayer works backwards from an output pixel to the
 * spot of the brush to read, and shadeFrontLayer takes its colours from that finished back layer,
 * so it must run second. The mask sets the outline and how far the bristles give way.
 */
#include "editor/BrushWarp.h"

#include <array>
#include <cmath>
#include <vector>

namespace brushwarp
{
namespace
{
using P = juce::Point<float>;

float clamp01 (float x) noexcept             { return juce::jlimit (0.0f, 1.0f, x); }
float smooth (float x) noexcept              { return (3.0f - 2.0f * x) * x * x; }
float dot (P a, P b) noexcept                { return a.x * b.x + a.y * b.y; }
float lum (const std::array<float, 4>& c)    { return 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2]; }

std::uint8_t toByte (float v) noexcept       { return (std::uint8_t) juce::jlimit (0.0f, 255.0f, v + 0.5f); }

// exp (-x); past x = 40 it is zero, far below a float's step of the distances it moves (and cheaper than exp).
float falloff (float x) noexcept             { return x < 40.0f ? std::exp (-x) : 0.0f; }

// The pull of the bristles toward a segment from base along stalk: the moved point, its shade and how much of
// the brush it keeps.
struct Pull { P moved; float shade, keep; bool movedAtAll; };

// Finds the nearest point c of the segment and splits the offset from it into an across and an
// along part, the latter stretched so that the pull reaches less far lengthwise. The read point
// moves toward c, which makes the picture look pushed away from the stalk. stalkSq must be above
// zero.
forcedinline Pull pullAbout (P point, P base, const Parameters& q, float amount, float stalkSq)
{
    const float t = clamp01 (dot (point - base, q.stalk) / stalkSq);
    const P c = base + q.stalk * t;
    const P d = point - c;
    const float p = dot (d, q.across);
    const float along = dot (d, q.along) * q.stretch;
    const float r = std::sqrt (p * p + along * along);     // no overflow to guard against at these sizes
    // With amount 4 and width1 10, a point at r = 10 reads from 10 - 4 * 0.368 = 8.53; at r = 30
    // the pull is practically gone.
    const float rPrime = r - amount * falloff (r * r / (q.width1 * q.width1));
    // Shade climbs from 0.55 at rPrime 0 to full light at 2.5 sizes; keep is 0 at -0.3 size, 0.5
    // at 0 and 1 at 0.3 size.
    Pull result { point, clamp01 (rPrime / (2.5f * q.size)) * 0.45f + 0.55f,
                  clamp01 ((0.3f * q.size + rPrime) / (0.6f * q.size)), false };
    // A negative rPrime would read from the far side of the stalk, and r = 0 would divide by zero,
    // so in both cases the point stays where it was.
    if (rPrime > 0.0f && r >= 0.0001f)
    {
        const float k = rPrime / r;
        result.moved = c + q.across * (p * k) + q.along * (along * k / q.stretch);
        result.movedAtAll = true;
    }
    return result;
}

// Bilinear reads of an image laid over rect, as red, green, blue and alpha 0..255 at a point relative to rect's
// origin; the image's lines are reached through its own pointer and stride.
class Sampler
{
public:
    // Holds a reference to the bitmap data, which must outlive it. Stopping 1.001 short of the
    // size keeps the second column and line inside the image.
    Sampler (const juce::Image::BitmapData& d, juce::Rectangle<float> r) noexcept
        : data (d), width ((float) d.width), height ((float) d.height), rectWidth (r.getWidth()), rectHeight (r.getHeight()),
          maxU (width - 1.001f), maxV (height - 1.001f)
    {
        jassert (d.pixelStride == (int) sizeof (juce::PixelARGB));
    }

    // Where a point falls between two columns (or lines) and how far past the first.
    struct Span { int first, second; float past; };

    // Pixel centres lie at half steps: 100 columns over a width of 50 put x = 10 at 19.5, midway
    // between columns 19 and 20. Points outside the rectangle read its border pixels.
    Span column (float x) const noexcept { return span (juce::jlimit (0.0f, maxU, width * x / rectWidth - 0.5f), data.width); }
    Span line (float y) const noexcept   { return span (juce::jlimit (0.0f, maxV, height * y / rectHeight - 0.5f), data.height); }

    const juce::PixelARGB* linePixels (int j) const noexcept
    {
        return reinterpret_cast<const juce::PixelARGB*> (data.data + (size_t) j * (size_t) data.lineStride);
    }

    // One channel between the four pixels around a point.
    template <typename Channel>
    static float mix (const juce::PixelARGB* top, const juce::PixelARGB* bottom, Span u, Span v, Channel channel) noexcept
    {
        return ((float) channel (top[u.first]) * (1.0f - u.past) + (float) channel (top[u.second]) * u.past) * (1.0f - v.past)
             + ((float) channel (bottom[u.first]) * (1.0f - u.past) + (float) channel (bottom[u.second]) * u.past) * v.past;
    }

    std::array<float, 4> operator() (float x, float y) const noexcept
    {
        const auto u = column (x), v = line (y);
        const auto* top = linePixels (v.first);
        const auto* bottom = linePixels (v.second);
        return { mix (top, bottom, u, v, [] (juce::PixelARGB p) { return p.getRed(); }),
                 mix (top, bottom, u, v, [] (juce::PixelARGB p) { return p.getGreen(); }),
                 mix (top, bottom, u, v, [] (juce::PixelARGB p) { return p.getBlue(); }),
                 mix (top, bottom, u, v, [] (juce::PixelARGB p) { return p.getAlpha(); }) };
    }

private:
    static Span span (float u, int size) noexcept
    {
        const int first = juce::jmax (0, (int) u);
        return { first, juce::jmin (first + 1, size - 1), u - (float) first };
    }

    const juce::Image::BitmapData& data;
    const float width, height, rectWidth, rectHeight, maxU, maxV;
};

float redOf (juce::PixelARGB p) noexcept   { return p.getRed(); }
float alphaOf (juce::PixelARGB p) noexcept { return p.getAlpha(); }

// The design point of every output column and line, and where each column falls on the mask, worked out once a frame.
struct OutputGrid
{
    // Points are measured from rect's corner to the output pixels' centres: 400 columns over a
    // width of 200 start at 0.25. maskData must outlive the grid, whose sampler refers to it.
    OutputGrid (const juce::Image::BitmapData& target, juce::Rectangle<float> rect, const juce::Image::BitmapData& maskData)
        : mask (maskData, rect)
    {
        const float w = (float) target.width, h = (float) target.height;
        for (int i = 0; i < target.width; ++i)
        {
            xs.push_back (((float) i + 0.5f) * rect.getWidth() / w);
            maskColumns.push_back (mask.column (xs.back()));
        }
        for (int j = 0; j < target.height; ++j)
            ys.push_back (((float) j + 0.5f) * rect.getHeight() / h);
    }

    Sampler mask;
    std::vector<float> xs, ys;
    std::vector<Sampler::Span> maskColumns;
};
} // namespace

// Angle 0 points straight up, y growing downward, and a small positive angle leans right. tip
// stands at the target angle and lagTip at the swing's angle, both at the same reach, so they meet
// once the swing has caught up. stalk runs from the tip back toward the pivot.
Parameters parametersFor (const TarnfellEditor::BrushState& b, float a)
{
    Parameters q;
    const float reach = b.lipRadius + b.tipOffset * b.size;
    const P up (std::sin (a), -std::cos (a));
    q.rect = b.brushRect;
    q.tip = b.pivot + up * reach;
    q.lagTip = b.pivot + P (std::sin (b.angle), -std::cos (b.angle)) * reach;
    q.stalk = P (-b.stalkLength * b.size * std::sin (a), b.stalkLength * b.size * std::cos (a));
    q.across = P (std::cos (a), std::sin (a));
    q.along = up;
    q.bend = b.bendGain * b.halfWidth;
    q.width1 = q.width2 = b.spread * b.size;
    q.size = b.size;
    return q;
}

// The mask is read at the output pixel and the brush at the moved point, so the outline stands
// still while the bristles shift inside it.
void warpBackLayer (const juce::Image::BitmapData& brush, const juce::Image::BitmapData& mask, juce::Image& out,
                    const Parameters& q)
{
    P lag = q.tip - q.lagTip;
    const float g = lag.getDistanceFromOrigin();
    // A long lag is shortened but keeps its direction: with size 2, a lag of 12 becomes 9, and
    // lagBase then lies short of lagTip on the same line.
    if (g > 4.5f * q.size)
        lag *= 4.5f * q.size / g;
    const P lagBase = q.tip - lag;
    // Grows with the lag up to 0.7 of the bend at 3 sizes: at size 2 a lag of 3 gives 0.35 of it.
    // Without lag it is zero and the second pull is skipped.
    const float swing = juce::jmin (g / (3.0f * q.size), 1.0f) * q.bend * 0.7f;
    // Keeps pullAbout's division defined for a stalk without length.
    const float stalkSq = juce::jmax (dot (q.stalk, q.stalk), 0.0001f);
    const float backingAlpha = (float) q.backing.getAlpha() / 255.0f;

    juce::Image::BitmapData target (out, juce::Image::BitmapData::writeOnly);
    const OutputGrid grid (target, q.rect, mask);
    const Sampler brushAt (brush, q.rect);

    for (int j = 0; j < target.height; ++j)
    {
        auto* px = reinterpret_cast<juce::PixelARGB*> (target.getLinePointer (j));
        const float ly = grid.ys[(size_t) j];
        const auto maskLine = grid.mask.line (ly);
        const auto* maskTop = grid.mask.linePixels (maskLine.first);
        const auto* maskBottom = grid.mask.linePixels (maskLine.second);

        for (int i = 0; i < target.width; ++i, ++px)
        {
            const float lx = grid.xs[(size_t) i];
            const auto maskColumn = grid.maskColumns[(size_t) i];
            const float maskAlpha = Sampler::mix (maskTop, maskBottom, maskColumn, maskLine, alphaOf);
            if (maskAlpha <= 0.0f)
            {
                px->setARGB (0, 0, 0, 0);
                continue;
            }
            // Red is stored multiplied by alpha, so the division below recovers the mask's own
            // red: 64 over 128 gives 0.5, half the movement. Fully clear pixels have already been
            // skipped, so it does not divide by zero.
            const float maskRed = Sampler::mix (maskTop, maskBottom, maskColumn, maskLine, redOf);

            const P point = q.rect.getPosition() + P (lx, ly);
            P moved = point;
            float shade = 1.0f, keep = 1.0f;

            // Bristles the mask holds fast keep their place and light, whatever the pulls would do.
            const float f = q.useMask ? clamp01 (maskRed / maskAlpha) : 1.0f;
            if (f > 0.0f)
            {
                if (q.bend > 0.0f)
                {
                    const auto pull = pullAbout (point, q.tip, q, q.bend, stalkSq);
                    moved = pull.moved;
                    shade = pull.shade;
                    keep = pull.keep;
                }

                float keep2 = 1.0f;
                if (swing > 0.0f)
                {
                    // The second pull starts from where the first one left the point, so their
                    // movements combine; the darker shade wins and the two keeps multiply.
                    const auto drag = pullAbout (moved, lagBase, q, swing, stalkSq);
                    shade = juce::jmin (shade, drag.shade);
                    if (drag.movedAtAll)
                        moved = drag.moved;
                    keep2 = drag.keep;
                }

                const P fromTip = moved - q.tip;
                // The whole lag is taken off at the tip and 37 percent of it at width2 away, so
                // pixels near the tip read from the lagging side.
                moved -= lag * falloff (dot (fromTip, fromTip) / (q.width2 * q.width2));
                keep *= keep2;

                moved = point + (moved - point) * f;
                shade = 1.0f - (1.0f - shade) * f;
                keep = 1.0f - (1.0f - keep) * f;
            }

            const auto c = brushAt (moved.x - q.rect.getX(), moved.y - q.rect.getY());
            const float coverage = maskAlpha / 255.0f;
            // The brush goes over the backing, both cut by the mask's coverage; the brush's own
            // alpha takes no part. At full coverage, keep 0.5, shade 0.8 and red 200, with the
            // default backing, red is 80 + 4.1, stored as 84, and alpha is 223.
            const float k1 = coverage * keep * shade, k2 = coverage * (1.0f - keep) * backingAlpha;
            px->setARGB (toByte (((1.0f - keep) * backingAlpha + keep) * coverage * 255.0f),
                         toByte (c[0] * k1 + (float) q.backing.getRed() * k2),
                         toByte (c[1] * k1 + (float) q.backing.getGreen() * k2),
                         toByte (c[2] * k1 + (float) q.backing.getBlue() * k2));
        }
    }
}

// Lays a shadow, a rim highlight and the stalk over one another in that order, in premultiplied
// colour. l is the signed distance across from the lip, m its size, and o the distance in the
// direction of along.
void shadeFrontLayer (const juce::Image& back, const juce::Image::BitmapData& mask, juce::Image& out,
                      juce::Rectangle<float> rect, P lip, P across, P along, float hw, float S, float frontWidth)
{
    const juce::Image::BitmapData backData (back, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (out, juce::Image::BitmapData::writeOnly);
    const OutputGrid grid (target, rect, mask);
    const Sampler backSampler (backData, rect);
    const auto backAt = [&] (P p) { return backSampler (p.x - rect.getX(), p.y - rect.getY()); };
    // None at a luminance of 40 or below, half at 85, full from 130.
    const auto bright = [] (const std::array<float, 4>& c) { return smooth (clamp01 ((lum (c) - 40.0f) / 90.0f)); };

    for (int j = 0; j < target.height; ++j)
    {
        auto* px = reinterpret_cast<juce::PixelARGB*> (target.getLinePointer (j));
        const float ly = grid.ys[(size_t) j];
        const auto maskLine = grid.mask.line (ly);
        const auto* maskTop = grid.mask.linePixels (maskLine.first);
        const auto* maskBottom = grid.mask.linePixels (maskLine.second);

        for (int i = 0; i < target.width; ++i, ++px)
        {
            const float lx = grid.xs[(size_t) i];
            const P point = rect.getPosition() + P (lx, ly);
            const P e = point - lip;
            const float l = dot (e, across), m = std::abs (l), o = dot (e, along);
            // Everything outside this strip is clear. The highlight has no far end of its own, so
            // the 12 S here is what stops it.
            if (m > hw + S || o < -frontWidth * S || o > 12.0f * S)
            {
                px->setARGB (0, 0, 0, 0);
                continue;
            }

            std::array<float, 3> colour { 0.0f, 0.0f, 0.0f };
            float alpha = 0.0f;

            // The slot's shadow.
            if (m < hw + 0.1f * S && o >= -0.6f * S && o < 3.0f * S)
            {
                // Well inside the stalk's edges the shadow is 0.85 at the lip and fades with the
                // square: at o = 1.5 S it is 0.21, and at 3 S it is gone.
                const float fall = 1.0f - juce::jmax (0.0f, o) / (3.0f * S);
                const float A = smooth (clamp01 ((hw + 0.1f * S - m) / (0.5f * S))) * (0.85f * fall * fall)
                                * smooth (clamp01 ((o + 0.6f * S) / (0.6f * S)));
                colour = { 11.0f * A, 8.0f * A, 6.0f * A };
                alpha = A;
            }

            const float mA = Sampler::mix (maskTop, maskBottom, grid.maskColumns[(size_t) i], maskLine, alphaOf) / 255.0f;
            if (mA > 0.0f)
            {
                const float dm = m - hw;
                // A highlight along the stalk's rim, lit by the bristles beside it.
                if (dm > -1.2f * S && dm < 0.5f * S && o >= 0.0f)
                {
                    const P beside = point + across * (1.8f * S * (l < 0.0f ? -1.0f : 1.0f));
                    const auto C = backAt (beside);
                    const float Q = bright (C) * 0.85f + 0.15f;
                    const auto mb = grid.mask (beside.x - rect.getX(), beside.y - rect.getY());
                    // A mask red of half or less gives no highlight, and 0.75 gives 0.5. A clear
                    // mask gives zero instead of dividing by zero.
                    const float at = mb[3] > 0.0f ? smooth (clamp01 ((mb[0] / mb[3] - 0.5f) * 2.0f)) : 0.0f;
                    const float J = smooth (clamp01 ((dm + 1.2f * S) / (1.2f * S))) * smooth (clamp01 ((0.5f * S - dm) / (0.5f * S)))
                                    * smooth (clamp01 (o / S)) * (mA * 0.9f) * Q * at;
                    for (size_t k = 0; k < 3; ++k)
                        colour[k] = 0.9f * C[k] * J + (1.0f - J) * colour[k];
                    alpha = (1.0f - J) * alpha + J;
                }

                // The stalk where it enters the slot, coloured by the bristles it passes.
                if (m < hw + 0.5f * S && o > -frontWidth * S && o < 3.9f * S)
                {
                    const float B = o + frontWidth * S;
                    // Stepping back by B lands on the line frontWidth * S before the lip, so
                    // pixels at the same distance across share one source colour and form streaks
                    // along the stalk.
                    const P base = point - along * B;
                    const auto C0 = backAt (base), Cm = backAt (base - across * (0.2f * S)), Cp = backAt (base + across * (0.2f * S));
                    const float wb = 0.5f * bright (C0) + 0.25f * (bright (Cm) + bright (Cp));
                    // Brighter bristles reach further past the lip: the first ramp runs out at o =
                    // 3 S for wb 1 and at 0.75 S for wb 0.
                    const float Pw = smooth (clamp01 (((0.9f * wb + 0.3f) * 2.5f * S - o) / (0.9f * S)))
                                     * smooth (clamp01 (B / (frontWidth * S))) * smooth (clamp01 ((hw + 0.5f * S - m) / (0.8f * S)))
                                     * (mA * 0.95f) * (0.65f * wb + 0.35f);
                    for (size_t k = 0; k < 3; ++k)
                        colour[k] = (1.0f - Pw) * colour[k] + Pw * (0.5f * C0[k] + 0.25f * (Cm[k] + Cp[k]));
                    alpha = (1.0f - Pw) * alpha + Pw;
                }
            }

            px->setARGB (toByte (alpha * 255.0f), toByte (colour[0]), toByte (colour[1]), toByte (colour[2]));
        }
    }
}

} // namespace brushwarp

juce::Image warpBrush (TarnfellEditor::BrushState& b, const juce::Image& brush, const juce::Image& mask, float pixelScale,
                       float targetAngle, int layer)
{
    auto& [brushSource, maskSource, brushCopy, maskCopy, backLayer, frontLayer] = b.images;
    if (! brush.isValid() || ! mask.isValid() || b.brushRect.isEmpty())
        return {};

    const auto softwareCopy = [] (const juce::Image& image)
    {
        return juce::SoftwareImageType().convert (image).convertedToFormat (juce::Image::ARGB);
    };
    // Images compare by the pixel data they share, so painting into the same image goes unnoticed
    // here. A new one sets lastTarget far outside the lever's angles, which forces a remake.
    if (brush != brushSource)
    {
        brushSource = brush;
        brushCopy = softwareCopy (brush);
        b.lastTarget = -1000000.0f;
    }
    if (mask != maskSource)
    {
        maskSource = mask;
        maskCopy = softwareCopy (mask);
        b.lastTarget = -1000000.0f;
    }

    // At scale 1.5 a width of 101 gives 152 columns. Past the limits the layers get coarser, not
    // cropped, as OutputGrid spreads the whole rectangle over the size it finds.
    const int w = juce::jlimit (1, 2048, (int) std::ceil (pixelScale * b.brushRect.getWidth()));
    const int h = juce::jlimit (1, 1024, (int) std::ceil (pixelScale * b.brushRect.getHeight()));
    if (! backLayer.isValid() || backLayer.getWidth() != w || backLayer.getHeight() != h)
    {
        backLayer = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        frontLayer = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        b.lastTarget = -1000000.0f;
    }

    // layer is not part of the test because both layers are made at once: asking for 0 and then 1
    // at the same angles costs one remake.
    if (targetAngle != b.lastTarget || b.angle != b.lastAngle)
    {
        b.lastTarget = targetAngle;
        b.lastAngle = b.angle;
        ++b.renders;
        const auto q = brushwarp::parametersFor (b, targetAngle);
        {
            // The copies may share their pixels with the skin's own images: read only.
            const juce::Image::BitmapData brushData (brushCopy, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData maskData (maskCopy, juce::Image::BitmapData::readOnly);
            brushwarp::warpBackLayer (brushData, maskData, backLayer, q);
        }
        const juce::Image::BitmapData maskData (maskCopy, juce::Image::BitmapData::readOnly);
        const float lipReach = b.lipRadius + b.lipInset * b.size;
        const juce::Point<float> lip = b.pivot + juce::Point<float> (std::sin (targetAngle), -std::cos (targetAngle)) * lipReach;
        brushwarp::shadeFrontLayer (backLayer, maskData, frontLayer, b.brushRect, lip, q.across, q.along, b.halfWidth,
                                    b.size, b.frontWidth);
    }
    // The returned image shares its pixels with the cache, and a later remake at the same size
    // writes into them, so a caller that needs this frame for longer must copy it.
    return layer == 0 ? backLayer : frontLayer;
}
