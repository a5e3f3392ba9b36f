import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.AccountScreens
import Vynora.Elements
import Vynora.Shared

// "Passwortlos anmelden (Passkey)": the account's passkeys, one more on this device, and each
// removed after the question. The qmllint of Qt 6.4 knows no type for Qt's alignment flags and
// takes the screen's id inside a delegate for unqualified.
Page {
    id: screen

    readonly property PasskeysController controller: passkeys

    // The controller's texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: passkeys.texts

    objectName: "passkeysScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    PasskeysController {
        id: passkeys
    }

    Component.onCompleted: passkeys.load()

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

    BusyIndicator {
        objectName: "passkeysLoading"
        anchors.centerIn: parent
        running: passkeys.loading
        visible: passkeys.loading
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight
        clip: true
        ScrollBar.vertical: ScrollBar {}
        visible: !passkeys.loading

        ColumnLayout {
            id: content
            width: Math.min(Theme.readableWidth, scroller.width - 2 * Theme.spacingLarge)
            x: (scroller.width - width) / 2
            spacing: Theme.spacingLarge

            MaterialIcon {
                objectName: "passkeysIcon"
                Layout.alignment: Qt.AlignHCenter // qmllint disable type
                Layout.topMargin: Theme.spacingPage
                codePoint: passkeys.hasPasskeys ? 0xE86C : 0xE90D
                color: passkeys.hasPasskeys ? Theme.success : Theme.primary
                font.pixelSize: Theme.iconHuge
            }
            Label {
                objectName: "passkeysHeading"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: passkeys.heading
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.textHeadline
                font.weight: Font.Bold
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: passkeys.intro
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
            }

            Repeater {
                model: passkeys.passkeys

                Frame {
                    id: card
                    required property var modelData
                    objectName: "passkeyCard"
                    Layout.fillWidth: true

                    RowLayout {
                        anchors.fill: parent
                        spacing: Theme.spacingMedium

                        MaterialIcon {
                            codePoint: 0xE0DA
                            color: Theme.primary
                            font.pixelSize: Theme.iconSmall
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0

                            Label {
                                objectName: "passkeyTitle"
                                Layout.fillWidth: true
                                text: card.modelData.title
                                textFormat: Text.PlainText
                            }
                            Label {
                                objectName: "passkeyThisDevice"
                                visible: card.modelData.thisDevice
                                text: screen.texts.thisDevice // qmllint disable unqualified
                                textFormat: Text.PlainText
                                color: Theme.success
                                font.pixelSize: Theme.textSmall
                            }
                        }
                        Button {
                            objectName: "passkeyRemove"
                            flat: true
                            enabled: !passkeys.busy // qmllint disable unqualified
                            text: screen.texts.remove // qmllint disable unqualified
                            onClicked: passkeys.remove(card.modelData.credentialId) // qmllint disable unqualified
                        }
                    }
                }
            }

            Rectangle {
                objectName: "passkeysError"
                Layout.fillWidth: true
                visible: passkeys.errorText.length > 0
                implicitHeight: errorLabel.implicitHeight + 2 * Theme.spacingLarge
                radius: Theme.radiusSmall
                color: Qt.alpha(Theme.error, Theme.tintOpacity)

                Label {
                    id: errorLabel
                    anchors.fill: parent
                    anchors.margins: Theme.spacingLarge
                    horizontalAlignment: Text.AlignHCenter
                    text: passkeys.errorText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.error
                }
            }

            Button {
                objectName: "passkeyAdd"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.buttonHeight
                Layout.bottomMargin: Theme.spacingPage
                highlighted: true
                enabled: !passkeys.busy
                text: screen.texts.add
                onClicked: passkeys.add()

                BusyIndicator {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.spacingLarge
                    anchors.verticalCenter: parent.verticalCenter
                    width: Theme.iconSmall
                    height: Theme.iconSmall
                    running: passkeys.busy
                    visible: passkeys.busy
                    Material.accent: Theme.textPrimary
                }
            }
        }
    }

    AccountConfirmDialog {
        question: passkeys.question
    }
}
