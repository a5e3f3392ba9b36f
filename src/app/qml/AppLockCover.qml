import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.App
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared

// The app lock's opaque cover over the whole app: the app icon and the product name; while locked
// the unlock button, which asks for the account password, and why the last attempt did not open
// the app.
Rectangle {
    id: cover

    required property AppLockGate gate

    objectName: "appLockCover"
    color: Theme.background
    visible: !gate.showsApp

    Component.onCompleted: cover.gate.shown = true
    Component.onDestruction: cover.gate.shown = false

    // Nothing below the cover takes a click or a key while it shows.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(cover.width - 2 * Theme.spacingPage, Theme.readableWidth)
        spacing: Theme.spacingLarge

        RoundedImage {
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            Layout.preferredWidth: Theme.iconWelcome
            Layout.preferredHeight: Theme.iconWelcome
            radius: Theme.spacingXXLarge
            source: "qrc:/assets/images/app_icon.jpg"
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "Vynora"
            color: Theme.textPrimary
            font.pixelSize: Theme.textHeadline
            font.weight: Font.Bold
        }
        Button {
            id: unlockButton
            objectName: "appLockUnlock"
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            Layout.topMargin: Theme.spacingLarge
            visible: cover.gate.showsUnlockButton
            enabled: !cover.gate.unlocking
            leftPadding: Theme.spacingLarge
            rightPadding: Theme.spacingLarge
            text: I18n.pick({
                    "de": "Zum Entsperren tippen",
                    "en": "Tap to unlock",
                    "nl": "Tik om te ontgrendelen",
                    "fr": "Touche pour déverrouiller",
                    "es": "Toca para desbloquear",
                    "it": "Tocca per sbloccare",
                    "pt": "Toque para desbloquear"
                })
            onClicked: cover.gate.unlock()

            // A pill on the accent colour: the fingerprint, then the text.
            background: Rectangle {
                implicitHeight: Theme.buttonHeight
                radius: height / 2
                color: Theme.primary
                opacity: unlockButton.enabled ? 1 : 0.6
            }
            contentItem: RowLayout {
                spacing: Theme.spacingSmall

                MaterialIcon {
                    // fingerprint
                    codePoint: 0xE90D
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconSmall
                }
                Label {
                    text: unlockButton.text
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    font.pixelSize: Theme.textBody
                }
            }
        }
        Label {
            objectName: "appLockStatus"
            Layout.fillWidth: true
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: cover.gate.statusText
            color: Theme.error
            font.pixelSize: Theme.textBody
        }
    }
}
