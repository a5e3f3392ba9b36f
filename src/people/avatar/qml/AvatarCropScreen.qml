import QtQuick
import QtQuick.Controls
import Vynora.Style
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared
import Vynora.Avatar

// "Bild zuschneiden": the picture under a square frame with a circle guide. Drag or the arrow
// keys move it, the wheel or +/- zoom, Enter takes the framed part, Escape leaves. The qmllint
// of Qt 6.4 knows no type for Qt's focus and cursor enumerations.
Page {
    id: screen

    required property AvatarCropController controller

    objectName: "avatarCropScreen"
    title: I18n.t("Bild zuschneiden")
    focus: true
    background: Rectangle {
        color: Theme.background
    }

    header: ToolBar {
        ToolButton {
            id: closeButton
            objectName: "avatarCropLeave"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            enabled: !screen.controller.busy
            focusPolicy: Qt.NoFocus // qmllint disable type
            contentItem: MaterialIcon {
                codePoint: 0xE5CD
                color: Theme.foreground
                font.pixelSize: Theme.iconSmall
            }
            ToolTip.visible: hovered
            ToolTip.text: I18n.t("Abbrechen")
            onClicked: screen.controller.leave()
        }
        Label {
            objectName: "avatarCropTitle"
            anchors.centerIn: parent
            text: screen.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.textTitle
        }
        ToolButton {
            objectName: "avatarCropConfirm"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            enabled: !screen.controller.busy
            focusPolicy: Qt.NoFocus // qmllint disable type
            contentItem: MaterialIcon {
                codePoint: 0xE5CA
                color: Theme.foreground
                font.pixelSize: Theme.iconSmall
            }
            ToolTip.visible: hovered
            ToolTip.text: I18n.t("Übernehmen")
            onClicked: screen.controller.confirm()
        }
    }

    AvatarCropView {
        id: view
        objectName: "avatarCropView"
        anchors.fill: parent
        controller: screen.controller
        scrimColor: Theme.cropScrim
        frameColor: Theme.foreground
        frameWidth: Theme.cropFrameWidth
        frameMargin: Theme.spacingPage

        MouseArea {
            id: dragArea
            objectName: "avatarCropDrag"
            anchors.fill: parent
            cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor // qmllint disable type
            property real lastX: 0
            property real lastY: 0
            onPressed: mouse => {
                dragArea.lastX = mouse.x;
                dragArea.lastY = mouse.y;
            }
            onPositionChanged: mouse => {
                screen.controller.dragBy(mouse.x - dragArea.lastX, mouse.y - dragArea.lastY);
                dragArea.lastX = mouse.x;
                dragArea.lastY = mouse.y;
            }
            onWheel: wheel => {
                if (wheel.angleDelta.y > 0)
                    screen.controller.zoomIn();
                else if (wheel.angleDelta.y < 0)
                    screen.controller.zoomOut();
            }
        }

        BusyIndicator {
            anchors.centerIn: parent
            running: screen.controller.busy
            visible: screen.controller.busy
        }
    }

    // A failed crop: "Fehler" for 4 s, and the screen stays.
    Rectangle {
        objectName: "avatarCropFailure"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.spacingXXLarge
        visible: screen.controller.failureShown
        width: failureLabel.implicitWidth + 2 * Theme.spacingLarge
        height: failureLabel.implicitHeight + 2 * Theme.spacingMedium
        radius: Theme.radiusSmall
        color: Theme.errorSurface

        Label {
            id: failureLabel
            objectName: "avatarCropFailureText"
            anchors.centerIn: parent
            text: I18n.t("Fehler")
            textFormat: Text.PlainText
            color: Theme.textPrimary
        }
    }

    Keys.onPressed: event => {
        switch (event.key) {
        case Qt.Key_Left:
            screen.controller.stepFrame(-1, 0);
            break;
        case Qt.Key_Right:
            screen.controller.stepFrame(1, 0);
            break;
        case Qt.Key_Up:
            screen.controller.stepFrame(0, -1);
            break;
        case Qt.Key_Down:
            screen.controller.stepFrame(0, 1);
            break;
        case Qt.Key_Plus:
        case Qt.Key_Equal:
            screen.controller.zoomIn();
            break;
        case Qt.Key_Minus:
            screen.controller.zoomOut();
            break;
        case Qt.Key_Return:
        case Qt.Key_Enter:
            screen.controller.confirm();
            break;
        case Qt.Key_Escape:
            screen.controller.leave();
            break;
        default:
            return;
        }
        event.accepted = true;
    }
}
