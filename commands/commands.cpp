// The registry of the commands beyond the twenty.
#include "commands/commands.h"

#include "commands/colorby.h"
#include "commands/edit.h"
#include "commands/examples.h"
#include "commands/export.h"
#include "commands/figure.h"
#include "commands/node_region.h"
#include "commands/parent_view.h"
#include "commands/scale.h"
#include "commands/solver_view.h"
#include "commands/view_options.h"
#include "gui/gui.h"

void cmdRegisterActions() {
    // Editing the element safely: menu items, buttons, accelerators and the double click.
    gui::setFunction("drvUndo", drvUndo);
    gui::setFunction("drvRedo", drvRedo);
    gui::setFunction("drvEditNode", drvEditNode);
    gui::setFunction("drvEditClickedNode", drvEditClickedNode);
    gui::setFunction("drvRestore", drvRestore);
    gui::setFunction("drvReverseNumbering", drvReverseNumbering);
    gui::setFunction("drvExport", drvExport);
    // The shipped examples.
    gui::setFunction("drvExamples", drvExamples);
    // The figure for slides and how to read it.
    gui::setFunction("drvExportFigure", drvExportFigure);
    gui::setFunction("drvCopyFigure", drvCopyFigure);
    gui::setFunction("drvHowToRead", drvHowToRead);
    // The view's options and the pointer beyond the key map.
    gui::setFunction("drvGridLines", drvGridLines);
    gui::setFunction("drvGridAuto", drvGridAuto);
    gui::setFunction("drvHatchNegative", drvHatchNegative);
    gui::setFunction("drvWheelZoom", drvWheelZoom);
    gui::setFunction("drvZeroLevel", drvZeroLevel);
    gui::setFunction("drvNodeNumbers", drvNodeNumbers);
    gui::setFunction("drvDragColours", drvDragColours);
    // The colour scale of the bands.
    gui::setFunction("drvScaleElement", drvScaleElement);
    gui::setFunction("drvScaleCentred", drvScaleCentred);
    gui::setFunction("drvScaleFixed", drvScaleFixed);
    gui::setFunction("drvPaletteRainbow", drvPaletteRainbow);
    gui::setFunction("drvPaletteSequential", drvPaletteSequential);
    gui::setFunction("drvPaletteDiverging", drvPaletteDiverging);
    // What a finite element program sees: the points of a rule, the Jacobian matrix.
    gui::setFunction("drvPoints", drvPoints);
    gui::setFunction("drvJacobianMatrix", drvJacobianMatrix);
    // What the bands paint.
    gui::setFunction("drvColorDetJ", drvColorDetJ);
    gui::setFunction("drvColorShape", drvColorShape);
    gui::setFunction("drvColorScaledJacobian", drvColorScaledJacobian);
    gui::setFunction("drvColorInverseCondition", drvColorInverseCondition);
    // Reading the picture: the legend canvas and the probe's end.
    gui::setFunction("drvLegendRedisplay", drvLegendRedisplay);
    gui::setFunction("drvLegendResize", drvLegendResize);
    gui::setFunction("drvProbeLeave", drvProbeLeave);
    // The minimum's marker, and the parent view's canvas with its linked pointer.
    gui::setFunction("drvMinMark", drvMinMark);
    gui::setFunction("drvParentRedisplay", drvParentRedisplay);
    gui::setFunction("drvParentResize", drvParentResize);
    gui::setFunction("drvParentMotion", drvParentMotion);
    gui::setFunction("drvParentLeave", drvParentLeave);
    gui::setFunction("drvParentBeside", drvParentBeside);
    gui::setFunction("drvParentSplit", drvParentSplit);
    gui::setFunction("drvParentSplitResize", drvParentSplitResize);
    // The valid region of a node and its best position.
    gui::setFunction("drvNodeRegion", drvNodeRegion);
    gui::setFunction("drvBestPosition", drvBestPosition);
}
