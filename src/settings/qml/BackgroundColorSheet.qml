import QtQuick
import Vynora.Shared
import Vynora.Settings

// The background colour sheet ("Hintergrundfarbe"): the reset, ten presets and the three sliders;
// it opens with the custom background of the moment, or with none.
ColourSheet {
    objectName: "backgroundColorSheet"
    opensAt: Theme.settingsBackgroundSheetHeight
    forBackground: true
}
