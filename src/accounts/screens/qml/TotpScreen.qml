import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.AccountScreens
import Vynora.Elements
import Vynora.Shared

// "Zwei-Faktor-Authentifizierung": whether the second factor is on, its set-up with the QR code
// and the secret (copied only as a secret), confirmed by a first code, and its removal confirmed
// by a current one. The qmllint of Qt 6.4 knows no type for Qt's alignment flags.
Page {
    id: screen

    readonly property TotpController controller: totp

    // The controller's texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: totp.texts

    objectName: "totpScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    TotpController {
        id: totp
    }

    Component.onCompleted: totp.start()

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
        objectName: "totpLoading"
        anchors.centerIn: parent
        running: totp.loading
        visible: totp.loading
    }

    // The six digits of both uses: digits only, at most six, Enter runs the view's action.
    component CodeField: TextField {
        id: field

        required property TotpController source

        signal submitted

        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        inputMethodHints: Qt.ImhDigitsOnly
        maximumLength: 6
        validator: RegularExpressionValidator {
            regularExpression: /[0-9]{0,6}/
        }
        placeholderText: "000000"
        placeholderTextColor: Qt.alpha(Theme.textPrimary, 0.3)
        font.pixelSize: Theme.textBrand
        font.letterSpacing: 8
        text: field.source.code
        onTextEdited: field.source.code = field.text
        onAccepted: field.submitted()
    }

    component ErrorLine: Label {
        id: line

        required property TotpController source

        Layout.fillWidth: true
        visible: line.source.errorText.length > 0
        horizontalAlignment: Text.AlignHCenter
        text: line.source.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.error
        font.pixelSize: Theme.textBody
    }

    component ActionButton: Button {
        id: action

        required property TotpController source
        property string label
        property bool danger: false

        Layout.fillWidth: true
        Layout.preferredHeight: Theme.buttonHeight
        highlighted: true
        enabled: !action.source.busy
        text: action.source.busy ? "" : action.label
        Material.accent: action.danger ? Theme.error : Theme.primary

        BusyIndicator {
            anchors.centerIn: parent
            width: 24
            height: 24
            running: action.source.busy
            visible: action.source.busy
            Material.accent: Theme.textPrimary
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 48
        clip: true
        ScrollBar.vertical: ScrollBar {}
        visible: !totp.loading

        ColumnLayout {
            id: content
            width: Math.min(Theme.readableWidth, scroller.width - 48)
            x: (scroller.width - width) / 2
            y: 24
            spacing: Theme.spacingLarge

            // Active: the second factor is on; its removal asks for a current code.
            ColumnLayout {
                objectName: "totpActive"
                Layout.fillWidth: true
                visible: totp.view === "active"
                spacing: Theme.spacingLarge

                MaterialIcon {
                    Layout.alignment: Qt.AlignHCenter // qmllint disable type
                    codePoint: 0xE32A
                    color: Theme.success
                    font.pixelSize: Theme.iconHuge
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: screen.texts.activeTitle
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.textRoomTitle
                    font.weight: Font.Bold
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: screen.texts.activeText
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.textBody
                }
                Button {
                    objectName: "totpAskRemoval"
                    Layout.fillWidth: true
                    visible: !totp.confirmDisable
                    flat: true
                    text: screen.texts.deactivate
                    icon.color: Theme.error
                    Material.foreground: Theme.error
                    onClicked: totp.askForRemovalCode()
                }
                Label {
                    Layout.fillWidth: true
                    visible: totp.confirmDisable
                    horizontalAlignment: Text.AlignHCenter
                    text: screen.texts.enterCode
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                }
                CodeField {
                    source: totp
                    id: removalField
                    objectName: "totpRemovalCode"
                    visible: totp.confirmDisable
                    onVisibleChanged: {
                        if (visible)
                            removalField.forceActiveFocus();
                    }
                    onSubmitted: totp.disable()
                }
                ErrorLine {
                    source: totp
                    objectName: "totpRemovalError"
                    visible: totp.confirmDisable && totp.errorText.length > 0
                }
                ActionButton {
                    source: totp
                    objectName: "totpDisable"
                    visible: totp.confirmDisable
                    danger: true
                    label: screen.texts.deactivate
                    onClicked: totp.disable()
                }
            }

            // Introduction: what the second factor is, and the start of its set-up.
            ColumnLayout {
                objectName: "totpIntro"
                Layout.fillWidth: true
                visible: totp.view === "intro"
                spacing: Theme.spacingLarge

                MaterialIcon {
                    Layout.alignment: Qt.AlignHCenter // qmllint disable type
                    codePoint: 0xE32A
                    color: Theme.primary
                    font.pixelSize: Theme.iconHuge
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: screen.texts.title
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.textRoomTitle
                    font.weight: Font.Bold
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: screen.texts.introText
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.textBody
                }
                ErrorLine {
                    source: totp
                    objectName: "totpIntroError"
                }
                Button {
                    objectName: "totpStartSetup"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Theme.buttonHeight
                    highlighted: true
                    text: screen.texts.setUp
                    onClicked: totp.startSetup()
                }
            }

            // Set-up: the QR code of the address, the secret for typing it in, the first code.
            ColumnLayout {
                objectName: "totpSetup"
                Layout.fillWidth: true
                visible: totp.view === "setup"
                spacing: Theme.spacingLarge

                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: screen.texts.scan
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.textSheetTitle
                    font.weight: Font.DemiBold
                }
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter // qmllint disable type
                    implicitWidth: Theme.qrSize + 2 * Theme.spacingLarge
                    implicitHeight: Theme.qrSize + 2 * Theme.spacingLarge
                    radius: Theme.radiusSmall
                    color: Theme.qrOnDark

                    QrCodeItem {
                        objectName: "totpQrCode"
                        anchors.fill: parent
                        anchors.margins: Theme.spacingLarge
                        text: totp.uri
                        colour: Theme.qrOnLight
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: secretRow.implicitHeight + 2 * Theme.spacingMedium
                    radius: Theme.radiusSmall
                    color: Theme.surface

                    RowLayout {
                        id: secretRow
                        anchors.fill: parent
                        anchors.margins: Theme.spacingMedium
                        spacing: Theme.spacingMedium

                        TextEdit {
                            objectName: "totpSecret"
                            Layout.fillWidth: true
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.WrapAnywhere
                            text: totp.secret
                            textFormat: TextEdit.PlainText
                            color: Theme.textPrimary
                            selectionColor: Theme.primary
                            font.family: "monospace"
                            font.pixelSize: Theme.textBody
                        }
                        ToolButton {
                            objectName: "totpCopySecret"
                            ToolTip.text: screen.texts.copy
                            ToolTip.visible: hovered && totp.view === "setup"
                            onClicked: totp.copySecret()
                            contentItem: MaterialIcon {
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                codePoint: 0xE14D
                                color: Theme.textPrimary
                                font.pixelSize: Theme.iconSmall
                            }
                        }
                    }
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: screen.texts.confirmCode
                    textFormat: Text.PlainText
                    color: Theme.textPrimary
                }
                CodeField {
                    source: totp
                    objectName: "totpSetupCode"
                    onSubmitted: totp.enable()
                }
                ErrorLine {
                    source: totp
                    objectName: "totpSetupError"
                }
                ActionButton {
                    source: totp
                    objectName: "totpEnable"
                    label: screen.texts.activate
                    onClicked: totp.enable()
                }
            }
        }
    }
}
