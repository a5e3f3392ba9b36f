import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.AccountScreens
import Vynora.Elements
import Vynora.Shared

// "Account löschen": the password or a linked external sign-in confirms, and the question asks
// once more before anything is deleted. Enter in the password field deletes when it may. Inside
// a delegate, the controller's id counts as unqualified for the qmllint of Qt 6.4.
Page {
    id: screen

    readonly property DeleteAccountController controller: deletion

    // The controller's texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: deletion.texts

    objectName: "deleteAccountScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    DeleteAccountController {
        id: deletion
    }

    Component.onCompleted: deletion.start()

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
        contentHeight: content.implicitHeight
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            width: Math.min(Theme.readableWidth, scroller.width - 2 * Theme.spacingLarge)
            x: (scroller.width - width) / 2
            spacing: Theme.spacingLarge

            Item {
                Layout.preferredHeight: Theme.spacingSmall
            }

            Rectangle {
                objectName: "deleteWarning"
                Layout.fillWidth: true
                implicitHeight: warningRow.implicitHeight + 2 * Theme.spacingLarge
                radius: Theme.radiusSmall
                color: Qt.alpha(Theme.error, Theme.tintOpacity)
                border.color: Theme.error

                RowLayout {
                    id: warningRow
                    anchors.fill: parent
                    anchors.margins: Theme.spacingLarge
                    spacing: Theme.spacingMedium

                    MaterialIcon {
                        codePoint: 0xE002
                        color: Theme.error
                        font.pixelSize: Theme.iconMedium
                    }
                    Label {
                        Layout.fillWidth: true
                        text: screen.texts.warning
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.error
                    }
                }
            }

            Label {
                Layout.fillWidth: true
                text: screen.texts.passwordLabel
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingSmall

                TextField {
                    id: passwordField
                    objectName: "deletePassword"
                    Layout.fillWidth: true
                    placeholderText: screen.texts.password
                    echoMode: deletion.passwordHidden ? TextInput.Password : TextInput.Normal
                    onTextEdited: deletion.password = text
                    onAccepted: {
                        if (deletion.canDelete)
                            deletion.deleteWithPassword();
                    }
                }
                ToolButton {
                    objectName: "deletePasswordEye"
                    contentItem: MaterialIcon {
                        codePoint: deletion.passwordHidden ? 0xE8F4 : 0xE8F5
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconSmall
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: deletion.passwordHidden = !deletion.passwordHidden
                }
            }

            CheckBox {
                objectName: "deleteConfirmed"
                Layout.fillWidth: true
                text: screen.texts.understand
                checked: deletion.confirmed
                onToggled: deletion.confirmed = checked
            }

            Button {
                objectName: "deleteWithPassword"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.buttonHeight
                enabled: deletion.canDelete
                Material.background: Theme.error
                Material.foreground: Theme.textPrimary
                text: deletion.busy ? "" : screen.texts.deleteButton
                onClicked: deletion.deleteWithPassword()

                BusyIndicator {
                    anchors.centerIn: parent
                    width: Theme.iconMedium
                    height: Theme.iconMedium
                    running: deletion.busy
                    visible: deletion.busy
                    Material.accent: Theme.textPrimary
                }
            }

            ColumnLayout {
                objectName: "deleteProviders"
                Layout.fillWidth: true
                visible: deletion.providerButtons.length > 0
                spacing: Theme.spacingMedium

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingMedium

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Theme.textFaint
                    }
                    Label {
                        text: screen.texts.or
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Theme.textFaint
                    }
                }
                Label {
                    Layout.fillWidth: true
                    text: screen.texts.providerHint
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.textSecondary
                }
                Repeater {
                    model: deletion.providerButtons

                    Button {
                        id: providerButton
                        required property var modelData
                        objectName: "deleteWithProvider"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Theme.buttonHeight
                        flat: true
                        enabled: deletion.canDeleteWithProvider // qmllint disable unqualified
                        Material.foreground: Theme.error
                        text: providerButton.modelData.label
                        icon.width: 0
                        onClicked: deletion.deleteWithProvider(providerButton.modelData.provider) // qmllint disable unqualified

                        MaterialIcon {
                            anchors.left: parent.left
                            anchors.leftMargin: Theme.spacingLarge
                            anchors.verticalCenter: parent.verticalCenter
                            codePoint: providerButton.modelData.apple ? 0xE325 : 0xE853
                            color: Theme.error
                            font.pixelSize: Theme.iconSmall
                        }
                        background: Rectangle {
                            radius: Theme.radiusSmall
                            color: Qt.alpha(Theme.error, 0)
                            border.color: Theme.error
                        }
                    }
                }
            }
        }
    }

    AccountConfirmDialog {
        question: deletion.question
    }
}
