import QtQuick
import QtQuick.Controls
import Vynora.Shared
import Vynora.Settings

// A colour sheet: the body over the accent's or the background's controller, and the frame's
// height, which its handle drags.
Drawer {
    id: sheet

    // The share of the window's height it opens at.
    required property real opensAt
    // The background sheet (with its reset) rather than the accent's.
    property alias forBackground: colours.background

    edge: Qt.BottomEdge // qmllint disable type
    width: parent ? parent.width : 0
    // Share of the window's height: it opens at its own and is dragged by its handle between the
    // shortest and the tallest, without snapping; dragged to the shortest it closes.
    property real heightShare: opensAt
    readonly property real shortestShare: 0.4
    readonly property real tallestShare: 0.9
    property real shareAtPress: heightShare
    height: parent ? parent.height * heightShare : 0
    modal: true
    // The handle drags the sheet (it closes at the shortest); a press outside closes it too.
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle {
        color: Theme.cardBackground
    }
    onAboutToShow: {
        sheet.heightShare = sheet.opensAt;
        colours.start();
    }

    ColourSheetController {
        id: colours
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
            onHandlePressed: sheet.shareAtPress = sheet.heightShare
            onHandleMoved: distance => {
                if (!sheet.parent || sheet.parent.height <= 0)
                    return;
                const share = sheet.shareAtPress - distance / sheet.parent.height;
                sheet.heightShare = Math.max(sheet.shortestShare, Math.min(sheet.tallestShare, share));
            }
            onHandleReleased: {
                if (sheet.heightShare <= sheet.shortestShare)
                    sheet.close();
            }
            onResetTapped: {
                colours.reset();
                sheet.close();
            }
        }
    }
}
