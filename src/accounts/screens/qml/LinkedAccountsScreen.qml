import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.AccountScreens
import Vynora.Elements
import Vynora.Shared

// "Verknüpfte Konten": the external sign-ins linked to the account (each removed after the
// question, only with a passkey), and the providers that can still be linked through the
// browser. The qmllint of Qt 6.4 knows no type for Qt's alignment flags and takes the screen's id
// inside a delegate for unqualified.
Page {
    id: screen

    readonly property LinkedAccountsController controller: linked

    // The controller's texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: linked.texts

    objectName: "linkedAccountsScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    LinkedAccountsController {
        id: linked
    }

    Component.onCompleted: linked.start()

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
        objectName: "linkedLoading"
        anchors.centerIn: parent
        running: linked.loading
        visible: linked.loading
    }

    ColumnLayout {
        objectName: "linkedError"
        anchors.centerIn: parent
        width: Math.min(Theme.readableWidth, parent.width - 2 * Theme.spacingLarge)
        visible: !linked.loading && linked.errorText.length > 0
        spacing: Theme.spacingLarge

        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: linked.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.error
        }
        Button {
            objectName: "linkedRetry"
            Layout.alignment: Qt.AlignHCenter // qmllint disable type
            text: screen.texts.retry
            icon.color: Theme.textPrimary
            onClicked: linked.retry()
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Theme.spacingPage
        clip: true
        ScrollBar.vertical: ScrollBar {}
        visible: !linked.loading && linked.errorText.length === 0

        ColumnLayout {
            id: content
            width: Math.min(Theme.readableWidth, scroller.width - 2 * Theme.spacingLarge)
            x: (scroller.width - width) / 2
            y: Theme.spacingPage
            spacing: Theme.spacingMedium

            Repeater {
                model: linked.linked

                Frame {
                    id: row
                    required property var modelData
                    objectName: "linkedRow"
                    Layout.fillWidth: true

                    RowLayout {
                        anchors.fill: parent
                        spacing: Theme.spacingMedium

                        MaterialIcon {
                            codePoint: row.modelData.apple ? 0xE325 : 0xE157
                            color: Theme.primary
                            font.pixelSize: Theme.iconMedium
                        }
                        Label {
                            objectName: "linkedLabel"
                            Layout.fillWidth: true
                            text: row.modelData.label
                            textFormat: Text.PlainText
                            color: Theme.textPrimary
                            elide: Text.ElideRight
                        }
                        Button {
                            objectName: "linkedRemove"
                            flat: true
                            enabled: linked.hasPasskey && !linked.busy // qmllint disable unqualified
                            text: screen.texts.remove // qmllint disable unqualified
                            onClicked: linked.unlink(row.modelData.provider) // qmllint disable unqualified
                        }
                    }
                }
            }
            Label {
                objectName: "linkedPasskeyNote"
                Layout.fillWidth: true
                visible: linked.linked.length > 0 && !linked.hasPasskey
                text: screen.texts.passkeyNote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textSmall
            }
            Label {
                objectName: "linkedNone"
                Layout.fillWidth: true
                visible: linked.linked.length === 0
                horizontalAlignment: Text.AlignHCenter
                text: screen.texts.none
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
            }

            Label {
                objectName: "linkedMoreHeading"
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacingLarge
                visible: linked.linkable.length > 0
                text: screen.texts.more
                textFormat: Text.PlainText
                color: Theme.textPrimary
                font.pixelSize: Theme.textLarge
                font.weight: Font.DemiBold
            }
            ProviderPrivacyNote {
                Layout.fillWidth: true
                visible: linked.linkable.length > 0
            }
            Repeater {
                model: linked.linkable

                ItemDelegate {
                    id: offer
                    required property var modelData
                    objectName: "linkableRow"
                    Layout.fillWidth: true
                    enabled: !linked.busy // qmllint disable unqualified
                    onClicked: linked.link(offer.modelData.provider) // qmllint disable unqualified

                    contentItem: RowLayout {
                        spacing: Theme.spacingMedium

                        MaterialIcon {
                            codePoint: offer.modelData.apple ? 0xE325 : 0xE157
                            color: Theme.primary
                            font.pixelSize: Theme.iconMedium
                        }
                        Label {
                            objectName: "linkableTitle"
                            Layout.fillWidth: true
                            text: offer.modelData.title
                            textFormat: Text.PlainText
                            color: Theme.textPrimary
                            elide: Text.ElideRight
                        }
                        Item {
                            implicitWidth: 20
                            implicitHeight: 20

                            MaterialIcon {
                                anchors.centerIn: parent
                                visible: !linked.busy // qmllint disable unqualified
                                codePoint: 0xE145
                                color: Theme.textPrimary
                                font.pixelSize: Theme.iconSmall
                            }
                            BusyIndicator {
                                anchors.fill: parent
                                running: linked.busy // qmllint disable unqualified
                                visible: linked.busy // qmllint disable unqualified
                            }
                        }
                    }
                }
            }
        }
    }

    AccountConfirmDialog {
        question: linked.question
    }
}
