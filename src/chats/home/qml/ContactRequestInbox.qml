import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Home

// The requests inbox above the chat list: "ANFRAGEN (n)", one row per request with
// "Annehmen" and "Verwerfen"; no space while nobody asks.
Item {
    id: inbox

    required property ContactRequestInboxController controller
    // The controller's texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: controller.texts
    // In the list pane beside an opened chat the buttons keep only their icons, so that the
    // requester's name still shows.
    readonly property bool compact: width <= Theme.homeListPaneWidth

    objectName: "contactRequestInbox"
    implicitHeight: controller.count > 0 ? column.implicitHeight : 0
    visible: controller.count > 0

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 0

        Label {
            objectName: "inboxHead"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingLarge
            Layout.topMargin: Theme.spacingMedium
            Layout.bottomMargin: Theme.spacingSmall
            text: inbox.controller.head
            textFormat: Text.PlainText
            color: Theme.textSecondary
            font.pixelSize: Theme.textCaption
            font.weight: Font.Bold
            font.letterSpacing: Theme.homeInboxHeadSpacing
        }

        Repeater {
            model: inbox.controller.requests

            delegate: ItemDelegate {
                id: row

                required property var modelData

                objectName: "inboxRow"
                Layout.fillWidth: true
                implicitHeight: Theme.homeRowHeight
                leftPadding: Theme.spacingLarge
                rightPadding: Theme.spacingSmall
                background: Rectangle {
                    color: Theme.background
                }

                contentItem: RowLayout {
                    spacing: Theme.spacingMedium

                    Rectangle {
                        Layout.preferredWidth: Theme.homeAvatarSize
                        Layout.preferredHeight: Theme.homeAvatarSize
                        radius: width / 2
                        color: Qt.alpha(Theme.primary, Theme.homeInboxIconOpacity)

                        MaterialIcon {
                            anchors.centerIn: parent
                            // group_work for a space, person for the others
                            codePoint: row.modelData.isSpace ? 0xE886 : 0xE7FD
                            color: Theme.primary
                            font.pixelSize: Theme.iconSmall
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingSmall / 2

                        Label {
                            objectName: "inboxTitle"
                            Layout.fillWidth: true
                            text: row.modelData.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textPrimary
                            font.pixelSize: Theme.textLarge
                        }
                        Label {
                            objectName: "inboxSubtitle"
                            Layout.fillWidth: true
                            text: row.modelData.subtitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.textSecondary
                            font.pixelSize: Theme.homeInboxSubtitle
                        }
                    }
                    Button {
                        objectName: "inboxAccept"
                        flat: true
                        enabled: !row.modelData.accepting
                        text: inbox.texts.accept // qmllint disable unqualified
                        onClicked: inbox.controller.accept(row.modelData.roomId) // qmllint disable unqualified
                        icon.color: Theme.primary

                        contentItem: RowLayout {
                            spacing: Theme.spacingSmall / 2

                            BusyIndicator {
                                objectName: "inboxAccepting"
                                visible: row.modelData.accepting
                                running: visible
                                Layout.preferredWidth: Theme.homeInboxProgress
                                Layout.preferredHeight: Theme.homeInboxProgress
                            }
                            MaterialIcon {
                                visible: !row.modelData.accepting
                                // check
                                codePoint: 0xE5CA
                                color: Theme.primary
                                font.pixelSize: Theme.iconSmall
                            }
                            Label {
                                objectName: "inboxAcceptLabel"
                                visible: !inbox.compact // qmllint disable unqualified
                                text: inbox.texts.accept // qmllint disable unqualified
                                textFormat: Text.PlainText
                                color: Theme.primary
                                font.pixelSize: Theme.textBody
                            }
                        }
                    }
                    Button {
                        objectName: "inboxDrop"
                        flat: true
                        text: inbox.texts.drop // qmllint disable unqualified
                        onClicked: inbox.controller.openDrop(row.modelData.roomId) // qmllint disable unqualified

                        contentItem: RowLayout {
                            spacing: Theme.spacingSmall / 2

                            MaterialIcon {
                                // close
                                codePoint: 0xE5CD
                                color: Theme.textSecondary
                                font.pixelSize: Theme.iconSmall
                            }
                            Label {
                                objectName: "inboxDropLabel"
                                visible: !inbox.compact // qmllint disable unqualified
                                text: inbox.texts.drop // qmllint disable unqualified
                                textFormat: Text.PlainText
                                color: Theme.textSecondary
                                font.pixelSize: Theme.textBody
                            }
                        }
                    }
                }
            }
        }

        Rectangle {
            objectName: "inboxDivider"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.homeDividerIndent
            Layout.preferredHeight: 1
            color: Theme.textFaint
        }
    }

    Drawer {
        id: dropSheet
        objectName: "dropSheet"
        edge: Qt.BottomEdge // qmllint disable type
        width: parent ? parent.width : 0
        height: dropColumn.implicitHeight + 2 * Theme.spacingLarge
        modal: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle {
            color: Theme.errorSurface
        }

        readonly property bool asked: inbox.controller.dropRoomId.length > 0
        onAskedChanged: {
            if (asked)
                open();
            else
                close();
        }
        // Dismissed without a choice: nothing changes.
        onClosed: inbox.controller.answerDrop("")

        ColumnLayout {
            id: dropColumn
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.spacingLarge
            spacing: Theme.spacingSmall

            Label {
                objectName: "dropExplanation"
                Layout.fillWidth: true
                text: inbox.texts.dropExplanation
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.textSecondary
                font.pixelSize: Theme.textBody
            }
            ItemDelegate {
                objectName: "dropSilently"
                Layout.fillWidth: true
                onClicked: inbox.controller.answerDrop("weg")

                contentItem: RowLayout {
                    spacing: Theme.spacingLarge

                    MaterialIcon {
                        // visibility_off
                        codePoint: 0xE8F5
                        color: Theme.textSecondary
                        font.pixelSize: Theme.iconSmall
                    }
                    Label {
                        Layout.fillWidth: true
                        text: inbox.texts.dropSilently
                        textFormat: Text.PlainText
                        color: Theme.textPrimary
                        font.pixelSize: Theme.textBody
                    }
                }
            }
            ItemDelegate {
                objectName: "dropAndBlock"
                Layout.fillWidth: true
                onClicked: inbox.controller.answerDrop("block")

                contentItem: RowLayout {
                    spacing: Theme.spacingLarge

                    MaterialIcon {
                        // block
                        codePoint: 0xE14B
                        color: Theme.error
                        font.pixelSize: Theme.iconSmall
                    }
                    Label {
                        objectName: "dropAndBlockText"
                        Layout.fillWidth: true
                        text: inbox.controller.dropBlockLabel
                        textFormat: Text.PlainText
                        color: Theme.error
                        font.pixelSize: Theme.textBody
                    }
                }
            }
        }
    }
}
