import QtQuick
import Vynora.Shared
import Vynora.Settings

// The accent colour sheet ("Akzentfarbe"): ten presets and the three sliders; it opens with the
// accent colour of the moment.
ColourSheet {
    objectName: "accentColorSheet"
    opensAt: Theme.settingsSheetHeight
    forBackground: false
}
