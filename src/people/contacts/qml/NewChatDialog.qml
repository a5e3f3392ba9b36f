import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Shared
import Vynora.Contacts
import Vynora.Elements

// "Neuer Chat": a group name and description, the people collected so far as chips, and the
// directory search below; one person without a name starts a direct chat, anything else a
// group. Tab goes through the fields, arrow keys and Enter pick a result, Escape goes back.
// The qmllint of Qt 6.4 knows no type for Qt's alignment and focus flags.
Page {
    id: dialog

    readonly property NewChatController controller: newChat
    // The controller's texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: newChat.texts

    objectName: "newChatDialog"
    title: dialog.texts.title
    background: Rectangle {
        color: Theme.background
    }

    NewChatController {
        id: newChat
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            spacing: Theme.spacingSmall

            ToolButton {
                objectName: "newChatBack"
                focusPolicy: Qt.NoFocus // qmllint disable type
                onClicked: Navigation.back()

                MaterialIcon {
                    anchors.centerIn: parent
                    codePoint: 0xE5C4
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconSmall
                }
            }
            Label {
                Layout.fillWidth: true
                text: dialog.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            // A person's code scanned instead of searched: "/scan-qr".
            ToolButton {
                objectName: "newChatScanQr"
                focusPolicy: Qt.NoFocus // qmllint disable type
                Accessible.name: dialog.texts.scanQr
                ToolTip.visible: hovered
                ToolTip.text: dialog.texts.scanQr
                onClicked: Navigation.push("/scan-qr")

                MaterialIcon {
                    anchors.centerIn: parent
                    codePoint: 0xF206 // qr_code_scanner
                    color: Theme.textPrimary
                    font.pixelSize: Theme.iconSmall
                }
            }
            ToolButton {
                objectName: "newChatAction"
                enabled: !newChat.creating
                focusPolicy: Qt.NoFocus // qmllint disable type
                text: newChat.creating ? "" : newChat.actionLabel
                font.pixelSize: Theme.textLarge
                font.weight: Font.DemiBold
                onClicked: newChat.create()

                BusyIndicator {
                    anchors.centerIn: parent
                    width: Theme.progressSmall
                    height: Theme.progressSmall
                    running: newChat.creating
                    visible: newChat.creating
                }
            }
        }
    }

    // A click beside the fields takes the keyboard focus away.
    MouseArea {
        anchors.fill: parent
        onClicked: content.forceActiveFocus()
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        spacing: Theme.spacingMedium
        focus: true

        IconField {
            id: nameField
            objectName: "groupNameField"
            Layout.fillWidth: true
            focus: true
            codePoint: 0xE7EF
            placeholderText: dialog.texts.groupName
            text: newChat.groupName
            onTextEdited: newChat.groupName = text
            KeyNavigation.tab: descriptionField
        }
        IconField {
            id: descriptionField
            objectName: "descriptionField"
            Layout.fillWidth: true
            codePoint: 0xE26C
            placeholderText: dialog.texts.description
            text: newChat.description
            onTextEdited: newChat.description = text
            KeyNavigation.tab: searchField
            KeyNavigation.backtab: nameField
        }

        ListView {
            id: chips
            objectName: "selectedChips"
            Layout.fillWidth: true
            Layout.preferredHeight: Theme.chipStrip
            visible: count > 0
            orientation: ListView.Horizontal
            spacing: Theme.spacingMedium
            clip: true
            model: newChat.selected

            delegate: Item {
                id: chip

                required property string userId
                required property string name
                required property string avatarUrl

                objectName: "selectedChip"
                width: Theme.chipName
                height: chips.height // qmllint disable unqualified

                UserAvatar {
                    id: chipAvatar
                    anchors.horizontalCenter: parent.horizontalCenter
                    diameter: Theme.avatarTile
                    fontSize: Theme.textAvatar
                    name: chip.name
                    imageUrl: chip.avatarUrl
                    userId: chip.userId
                }
                Rectangle {
                    objectName: "chipRemove"
                    anchors.right: chipAvatar.right
                    anchors.top: chipAvatar.top
                    anchors.rightMargin: -Theme.spacingSmall / 2
                    width: Theme.chipBadge
                    height: Theme.chipBadge
                    radius: width / 2
                    color: Theme.error

                    MaterialIcon {
                        anchors.centerIn: parent
                        codePoint: 0xE5CD
                        color: Theme.textPrimary
                        font.pixelSize: Theme.iconTiny
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: newChat.removePerson(chip.userId) // qmllint disable unqualified
                    }
                }
                Label {
                    anchors.top: chipAvatar.bottom
                    anchors.topMargin: Theme.spacingSmall / 2
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: chip.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Theme.textCaption
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            visible: chips.visible
            color: Theme.textFaint
        }

        Label {
            objectName: "selectionHint"
            Layout.fillWidth: true
            text: dialog.texts.hint
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.textSecondary
            font.pixelSize: Theme.textSmall
        }

        IconField {
            id: searchField
            objectName: "newChatSearch"
            Layout.fillWidth: true
            codePoint: 0xE7FE
            placeholderText: dialog.texts.addUser
            text: newChat.query
            onTextEdited: newChat.query = text
            KeyNavigation.tab: results
            KeyNavigation.backtab: descriptionField
            Keys.onDownPressed: {
                results.currentIndex = 0;
                results.forceActiveFocus();
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                objectName: "newChatSearching"
                anchors.centerIn: parent
                running: newChat.searching
                visible: newChat.searching
            }
            ListView {
                id: results
                objectName: "newChatResults"
                anchors.fill: parent
                visible: !newChat.searching
                clip: true
                activeFocusOnTab: true
                keyNavigationEnabled: true
                boundsBehavior: Flickable.StopAtBounds
                currentIndex: 0
                model: newChat.results
                KeyNavigation.backtab: searchField

                delegate: ItemDelegate {
                    id: row

                    required property int index
                    required property string userId
                    required property string name
                    required property string subtitle
                    required property string avatarUrl

                    objectName: "resultRow"
                    width: results.width // qmllint disable unqualified
                    highlighted: ListView.isCurrentItem && results.activeFocus // qmllint disable unqualified
                    focusPolicy: Qt.NoFocus // qmllint disable type
                    onClicked: newChat.addPerson(row.userId) // qmllint disable unqualified

                    contentItem: RowLayout {
                        spacing: Theme.spacingMedium

                        UserAvatar {
                            diameter: Theme.avatarRow
                            fontSize: Theme.textAvatar
                            name: row.name
                            imageUrl: row.avatarUrl
                            userId: row.userId
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0

                            Label {
                                Layout.fillWidth: true
                                text: row.name
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                            }
                            Label {
                                Layout.fillWidth: true
                                text: row.subtitle
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.textSecondary
                                font.pixelSize: Theme.textNote
                            }
                        }
                        MaterialIcon {
                            codePoint: 0xE145
                            color: Theme.primary
                            font.pixelSize: Theme.iconSmall
                        }
                    }
                }

                Keys.onReturnPressed: addCurrent()
                Keys.onEnterPressed: addCurrent()
                Keys.onUpPressed: event => {
                    if (currentIndex <= 0)
                        searchField.forceActiveFocus();
                    else
                        decrementCurrentIndex();
                }

                function addCurrent() {
                    const userId = newChat.results.userIdAt(currentIndex);
                    if (userId.length > 0)
                        newChat.addPerson(userId);
                }
            }
        }
    }

    Keys.onEscapePressed: Navigation.back()
}
