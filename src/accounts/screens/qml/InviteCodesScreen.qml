import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.AccountScreens
import Vynora.Elements
import Vynora.Shared

// "Einladungen": one more invitation code at a time; only the last one shows, with its expiry,
// copied as a secret or shared. The qmllint of Qt 6.4 knows no type for Qt's alignment flags.
Page {
    id: screen

    readonly property InviteCodesController controller: invites

    // The controller's texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: invites.texts

    objectName: "inviteCodesScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    InviteCodesController {
        id: invites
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
        contentHeight: content.implicitHeight
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            width: Math.min(Theme.readableWidth, scroller.width - 2 * Theme.spacingLarge)
            x: (scroller.width - width) / 2
            spacing: Theme.spacingLarge

            MaterialIcon {
                Layout.alignment: Qt.AlignHCenter // qmllint disable type
                Layout.topMargin: Theme.spacingPage
                codePoint: 0xE7FE
                color: Theme.primary
                font.pixelSize: Theme.iconHuge
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: screen.texts.heading
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.textHeadline
                font.weight: Font.Bold
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: screen.texts.intro
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
            }

            Rectangle {
                objectName: "inviteCodeBox"
                Layout.fillWidth: true
                visible: invites.hasCode
                implicitHeight: codeColumn.implicitHeight + 2 * Theme.spacingLarge
                radius: Theme.radiusSmall
                color: Theme.errorSurface

                ColumnLayout {
                    id: codeColumn
                    anchors.fill: parent
                    anchors.margins: Theme.spacingLarge
                    spacing: Theme.spacingMedium

                    TextEdit {
                        objectName: "inviteCode"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        readOnly: true
                        selectByMouse: true
                        text: invites.code
                        textFormat: TextEdit.PlainText
                        color: Theme.textPrimary
                        selectionColor: Theme.primary
                        font.family: "monospace"
                        font.pixelSize: Theme.textHeadline
                    }
                    Label {
                        objectName: "inviteExpiry"
                        Layout.fillWidth: true
                        visible: invites.expiryLine.length > 0
                        horizontalAlignment: Text.AlignHCenter
                        text: invites.expiryLine
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                    }
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter // qmllint disable type
                        spacing: Theme.spacingMedium

                        Button {
                            objectName: "inviteCopy"
                            flat: true
                            text: screen.texts.copy
                            onClicked: invites.copy()
                        }
                        Button {
                            objectName: "inviteShare"
                            highlighted: true
                            text: screen.texts.share
                            onClicked: invites.share()
                        }
                    }
                }
            }

            Rectangle {
                objectName: "inviteError"
                Layout.fillWidth: true
                visible: invites.errorText.length > 0
                implicitHeight: errorLabel.implicitHeight + 2 * Theme.spacingLarge
                radius: Theme.radiusSmall
                color: Qt.alpha(Theme.error, Theme.tintOpacity)

                Label {
                    id: errorLabel
                    anchors.fill: parent
                    anchors.margins: Theme.spacingLarge
                    horizontalAlignment: Text.AlignHCenter
                    text: invites.errorText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.error
                }
            }

            Button {
                objectName: "inviteCreate"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.buttonHeight
                Layout.bottomMargin: Theme.spacingPage
                highlighted: true
                enabled: !invites.busy
                text: invites.busy ? "" : invites.createLabel
                onClicked: invites.create()

                BusyIndicator {
                    anchors.centerIn: parent
                    width: Theme.iconMedium
                    height: Theme.iconMedium
                    running: invites.busy
                    visible: invites.busy
                    Material.accent: Theme.textPrimary
                }
            }
        }
    }

    Keys.onReturnPressed: {
        if (!invites.busy)
            invites.create();
    }
}
