import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Keys
import Vynora.Shared
import Vynora.Ui

// "/security/unified-recovery": the switch to one code for account and messages, or with
// "erneuern=1" a new one code; the new code is shown once, "Fertig" only after the tick.
// The qmllint of Qt 6.4 knows no type for Qt's alignment flags ("disable type" on those lines).
Page {
    id: screen

    property bool renew: false
    readonly property UnifiedRecoveryController controller: recovery
    // The controller's texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: recovery.texts

    objectName: "unifiedRecoveryScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    UnifiedRecoveryController {
        id: recovery
        renew: screen.renew
    }

    Component.onCompleted: recovery.start()

    header: ToolBar {
        BackArrow {
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            anchors.centerIn: parent
            text: screen.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.textTitle
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        visible: recovery.phase === "loading" || recovery.phase === "working"
        spacing: Theme.spacingMedium
        BusyIndicator {
            objectName: "unifiedRecoveryBusy"
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            running: parent.visible
        }
        Label {
            objectName: "unifiedRecoveryWorking"
            visible: recovery.phase === "working"
            text: screen.texts.working
            textFormat: Text.PlainText
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Theme.spacingPage
        clip: true
        visible: recovery.phase === "intro" || recovery.phase === "done"

        ColumnLayout {
            id: content
            width: Math.min(Theme.readableWidth, scroller.width - 2 * Theme.spacingLarge)
            x: (scroller.width - width) / 2
            y: Theme.spacingPage
            spacing: Theme.spacingLarge

            MaterialIcon {
                Layout.alignment: Qt.AlignHCenter // qmllint disable type
                codePoint: recovery.phase === "done" ? 0xE86C : 0xE73C
                color: recovery.phase === "done" ? Theme.success : Theme.primary
                font.pixelSize: Theme.iconHuge
            }
            Label {
                objectName: "unifiedRecoveryHeading"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: recovery.phase === "done" ? screen.texts.doneHeading : screen.texts.heading
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.textHeadline
                font.weight: Font.Bold
            }
            Label {
                objectName: "unifiedRecoveryText"
                Layout.fillWidth: true
                text: recovery.phase === "done" ? screen.texts.doneText : screen.texts.intro
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
            Label {
                Layout.fillWidth: true
                visible: recovery.phase === "intro" && recovery.asksOldSecret
                text: screen.texts.secretLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
            RowLayout {
                Layout.fillWidth: true
                visible: recovery.phase === "intro" && recovery.asksOldSecret
                TextField {
                    objectName: "unifiedRecoveryOldSecret"
                    Layout.fillWidth: true
                    placeholderText: screen.texts.secretLabel
                    echoMode: recovery.hideSecret ? TextInput.Password : TextInput.Normal
                    text: recovery.oldSecret
                    onTextEdited: recovery.oldSecret = text
                }
                ToolButton {
                    objectName: "unifiedRecoveryEye"
                    contentItem: MaterialIcon {
                        codePoint: recovery.hideSecret ? 0xE8F4 : 0xE8F5
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconMedium
                    }
                    onClicked: recovery.hideSecret = !recovery.hideSecret
                }
            }
            Rectangle {
                objectName: "unifiedRecoveryError"
                Layout.fillWidth: true
                visible: recovery.phase === "intro" && recovery.errorText.length > 0
                implicitHeight: errorLabel.implicitHeight + 2 * Theme.spacingMedium
                radius: Theme.radiusSmall
                color: Qt.alpha(Theme.error, Theme.errorTintOpacity)
                Label {
                    id: errorLabel
                    anchors.fill: parent
                    anchors.margins: Theme.spacingMedium
                    text: recovery.errorText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
            }
            Button {
                objectName: "unifiedRecoveryRun"
                Layout.fillWidth: true
                visible: recovery.phase === "intro"
                highlighted: true
                text: screen.texts.run
                onClicked: recovery.run()
            }
            Button {
                objectName: "unifiedRecoveryLater"
                Layout.fillWidth: true
                visible: recovery.phase === "intro"
                flat: true
                text: screen.texts.later
                onClicked: Navigation.back()
            }
            Rectangle {
                Layout.fillWidth: true
                visible: recovery.phase === "done"
                implicitHeight: codeRow.implicitHeight + 2 * Theme.spacingMedium
                color: Qt.alpha(Theme.background, 0)
                border.color: Theme.divider
                radius: Theme.radiusSmall
                RowLayout {
                    id: codeRow
                    anchors.fill: parent
                    anchors.margins: Theme.spacingMedium
                    TextEdit {
                        objectName: "unifiedRecoveryCode"
                        Layout.fillWidth: true
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        font.family: "monospace"
                        color: Theme.textPrimary
                        text: recovery.newCode
                    }
                    ToolButton {
                        objectName: "unifiedRecoveryCopy"
                        ToolTip.text: screen.texts.copy
                        ToolTip.visible: hovered
                        contentItem: MaterialIcon {
                            codePoint: 0xE14D
                            color: Theme.primary
                            font.pixelSize: Theme.iconMedium
                        }
                        onClicked: recovery.copyCode()
                    }
                }
            }
            CheckBox {
                objectName: "unifiedRecoverySaved"
                visible: recovery.phase === "done"
                text: screen.texts.savedCheck
                checked: recovery.saved
                onToggled: recovery.saved = checked
            }
            Button {
                objectName: "unifiedRecoveryFinish"
                Layout.fillWidth: true
                visible: recovery.phase === "done"
                enabled: recovery.saved
                highlighted: true
                text: screen.texts.finish
                onClicked: Navigation.back()
            }
        }
    }
}
