import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Keys
import Vynora.Shared
import Vynora.Ui

// The home screen's prompt to move to one code for account and messages.
Rectangle {
    id: prompt

    objectName: "recoveryPrompt"
    visible: controller.shown
    implicitHeight: visible ? column.implicitHeight + 2 * Theme.spacingMedium : 0
    color: Qt.alpha(Theme.primary, Theme.tintOpacity)

    RecoveryPromptController {
        id: controller
    }

    Component.onCompleted: controller.start()

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        spacing: Theme.spacingSmall

        RowLayout {
            Layout.fillWidth: true
            MaterialIcon {
                codePoint: 0xE73C
                color: Theme.primary
                font.pixelSize: Theme.iconMedium
            }
            Label {
                Layout.fillWidth: true
                text: controller.title
                textFormat: Text.PlainText
                font.weight: Font.Bold
            }
            ToolButton {
                objectName: "recoveryPromptClose"
                ToolTip.text: controller.laterLabel
                ToolTip.visible: hovered
                contentItem: MaterialIcon {
                    codePoint: 0xE5CD
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconSmall
                }
                onClicked: controller.snooze()
            }
        }
        Label {
            Layout.fillWidth: true
            text: controller.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
        RowLayout {
            Button {
                objectName: "recoveryPromptSwitch"
                highlighted: true
                text: controller.switchLabel
                onClicked: Navigation.push("/security/unified-recovery")
            }
            Button {
                objectName: "recoveryPromptLater"
                flat: true
                text: controller.laterLabel
                onClicked: controller.snooze()
            }
        }
    }
}
