import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Umzug

// "Umzug auf den neuen Unterbau": the migration by hand with the account password, the report of
// the run step by step, the catch-up check and the reset to the state before the migration.
Page {
    id: screen
    objectName: "umzugScreen"

    readonly property UmzugScreenController controller: umzug
    readonly property var texts: umzug.texts

    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    UmzugScreenController {
        id: umzug
    }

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

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Theme.spacingLarge
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            width: Math.min(Theme.readableWidth, scroller.width - 2 * Theme.spacingLarge)
            x: (scroller.width - width) / 2
            y: Theme.spacingLarge
            spacing: Theme.spacingMedium

            Label {
                Layout.fillWidth: true
                text: screen.texts.intro
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textMuted
            }
            TextField {
                id: password
                objectName: "umzugPassword"
                Layout.fillWidth: true
                echoMode: TextInput.Password
                placeholderText: screen.texts.password
            }
            Label {
                Layout.fillWidth: true
                text: screen.texts.passwordHelp
                textFormat: Text.PlainText
                color: Theme.textMuted
                font.pixelSize: Theme.textSmall
            }
            Button {
                objectName: "umzugStart"
                highlighted: true
                enabled: !umzug.busy
                text: umzug.busy ? screen.texts.running : screen.texts.start
                onClicked: umzug.start(password.text)
            }
            Label {
                objectName: "umzugNewDevice"
                Layout.fillWidth: true
                visible: umzug.newDeviceText !== ""
                text: umzug.newDeviceText
                textFormat: Text.PlainText
                color: Theme.textMuted
            }
            MenuSeparator {
                Layout.fillWidth: true
            }
            Label {
                text: screen.texts.tools
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
                color: Theme.textMuted
            }
            Button {
                objectName: "umzugCheck"
                enabled: !umzug.busy
                text: screen.texts.check
                icon.width: 0
                leftPadding: Theme.spacingMedium
                contentItem: RowLayout {
                    spacing: Theme.spacingSmall
                    MaterialIcon {
                        // fact_check
                        codePoint: 0xF0C5
                        font.pixelSize: Theme.iconSmall
                        color: Theme.textPrimary
                    }
                    Label {
                        text: screen.texts.check
                        textFormat: Text.PlainText
                    }
                }
                onClicked: umzug.check()
            }
            Label {
                Layout.fillWidth: true
                text: screen.texts.checkInfo
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.textNote
                color: Theme.textMuted
            }
            Label {
                Layout.fillWidth: true
                text: screen.texts.resetInfo
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.textNote
                color: Theme.textMuted
            }
            Button {
                objectName: "umzugReset"
                enabled: !umzug.busy
                text: screen.texts.reset
                contentItem: RowLayout {
                    spacing: Theme.spacingSmall
                    MaterialIcon {
                        // restart_alt
                        codePoint: 0xF053
                        font.pixelSize: Theme.iconSmall
                        color: Theme.error
                    }
                    Label {
                        text: screen.texts.reset
                        textFormat: Text.PlainText
                        color: Theme.error
                    }
                }
                onClicked: resetDialog.open()
            }

            MenuSeparator {
                Layout.fillWidth: true
                visible: umzug.hasReport
            }
            Repeater {
                model: umzug.reportRows
                delegate: RowLayout {
                    id: reportRow
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: Theme.spacingMedium
                    Label {
                        text: reportRow.modelData.label
                        textFormat: Text.PlainText
                        color: Theme.textMuted
                    }
                    Label {
                        objectName: "umzugRowValue"
                        Layout.fillWidth: true
                        text: reportRow.modelData.value
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: reportRow.modelData.tone === "error" ? Theme.error : reportRow.modelData.tone === "muted" ? Theme.textMuted : Theme.textPrimary
                    }
                }
            }
            MenuSeparator {
                Layout.fillWidth: true
                visible: umzug.hasReport
            }
            Label {
                objectName: "umzugVerdict"
                Layout.fillWidth: true
                visible: umzug.hasReport
                text: umzug.verdict
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.weight: Font.DemiBold
                color: umzug.verdictOk ? Theme.success : Theme.error
            }
            Label {
                objectName: "umzugKeptText"
                Layout.fillWidth: true
                visible: umzug.keptText !== ""
                text: umzug.keptText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.warning
            }
        }
    }

    Dialog {
        id: resetDialog
        objectName: "umzugResetDialog"
        anchors.centerIn: parent
        width: Math.min(Theme.dialogWidth, screen.width - 2 * Theme.spacingLarge)
        modal: true
        title: screen.texts.resetQuestion

        contentItem: ColumnLayout {
            Label {
                Layout.fillWidth: true
                text: screen.texts.resetDialog
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
        }

        footer: DialogButtonBox {
            Button {
                objectName: "umzugResetCancel"
                text: screen.texts.cancel
                flat: true
                onClicked: resetDialog.close()
            }
            Button {
                objectName: "umzugResetConfirm"
                text: screen.texts.confirmReset
                flat: true
                onClicked: {
                    resetDialog.close()
                    umzug.reset()
                }
            }
        }
    }
}
