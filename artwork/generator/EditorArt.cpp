/*
 * Maps an editor image's file name to the function that paints it, then checks the result against
 * the size and alpha the caller expects. A name with no drawing leaves the image null, and a
 * drawing that does not match is discarded, so callers receive either a matching image or null.
 */
#include "artwork/generator/EditorArt.h"
#include "artwork/generator/Layout.h"

namespace artgen
{

juce::Image drawEditorImage (const juce::String& fileName, int width, int height, bool hasAlpha)
{
    juce::Image image;

    // The two button plates are drawn at the sizes of their Serious layout rectangles, 182 by 71
    // and 159 by 71, which are the sizes the catalogue lists for them.
    if (fileName == "background.png")                        image = drawFunBackdrop();
    else if (fileName == "background-redo.png")              image = drawBackdropRedo();
    else if (fileName == "bypass-clean.png")                 image = drawBypassClean();
    else if (fileName == "reference-mockup.png")             image = drawReferenceMockup();
    else if (fileName == "bottom_fire_background_patch.png") image = drawBottomFirePatch();
    else if (fileName == "serious_background.png")           image = drawSeriousBackdrop();
    else if (fileName == "header_byline.png")                image = drawHeaderByline();
    else if (fileName == "details_panel.png")                image = drawDetailsPanel();
    else if (fileName == "details_texture.png")              image = drawDetailsTexture();
    else if (fileName == "button_bypass.png")                image = drawButtonPlate (layout::seriousBypass.toNearestInt(), "BYPASS");
    else if (fileName == "button_details.png")               image = drawButtonPlate (layout::seriousDetails.toNearestInt(), "DETAILS");
    else if (fileName == "readout_bezel.png")                image = drawReadoutBezel();

    // A null image skips this check and is returned as it is. A valid image with the wrong size or
    // alpha, for example an RGB backdrop requested with alpha, is replaced by a null image.
    if (image.isValid() && (image.getWidth() != width || image.getHeight() != height
                             || image.hasAlphaChannel() != hasAlpha))
        return {};

    return image;
}

} // namespace artgen
