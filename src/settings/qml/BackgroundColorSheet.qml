import QtQuick
import QtQuick.Controls
import Vynora.Shared
import Vynora.Settings

// The background colour sheet ("Hintergrundfarbe"): the reset, ten presets and the three sliders;
// it opens with the custom background of the moment, or with none.
Drawer {
    id: sheet

    objectName: "backgroundColorSheet"
    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    height: parent ? parent.height * Theme.settingsBackgroundSheetHeight : 0
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.cardBackground
    }
    onAboutToShow: colours.start()

    ColourSheetController {
        id: colours
        background: true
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
