import QtQuick
import QtQuick.Controls
import Vynora.Shared
import Vynora.Settings

// The accent colour sheet ("Akzentfarbe"): ten presets and the three sliders; it opens with the
// accent colour of the moment.
Drawer {
    id: sheet

    objectName: "accentColorSheet"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: parent ? parent.height * Theme.settingsSheetHeight : 0
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.cardBackground
    }
    onAboutToShow: colours.start()

    ColourSheetController {
        id: colours
        background: false
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: Theme.spacingXLarge
        contentHeight: body.implicitHeight
        clip: true

        ColourSheetBody {
            id: body
            width: parent.width
            sheet: colours
            onResetTapped: {
                colours.reset();
                sheet.close();
            }
        }
    }
}
