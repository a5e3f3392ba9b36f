import QtQuick
import QtQuick.Controls
import Vynora.Style
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared
import Vynora.Contacts

// "Kontakte": the own contacts, or while the field holds text the contacts that match and the
// other users the directory found. Arrow keys move through a list, Enter opens the chat,
// Escape empties the field or goes back. The qmllint of Qt 6.4 knows no type for Qt's
// alignment and focus flags.
Page {
    id: screen

    readonly property ContactsController controller: contacts
    // The controller's texts by name; a map's keys are unknown to qmllint.
    readonly property var texts: contacts.texts

    objectName: "contactsScreen"
    title: screen.texts.title
    background: Rectangle {
        color: Theme.background
    }

    ContactsController {
        id: contacts
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            spacing: Theme.spacingSmall

            ToolButton {
                objectName: "contactsBack"
                visible: Navigation.depth > 1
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
                objectName: "contactsTitle"
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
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

        TextField {
            id: searchField
            objectName: "contactsSearch"
            Layout.fillWidth: true
            focus: true
            placeholderText: screen.texts.searchHint
            text: contacts.query
            leftPadding: Theme.spacingSmall + searchIcon.width + Theme.spacingSmall
            rightPadding: clearButton.visible ? clearButton.width + Theme.spacingSmall : Theme.spacingSmall
            onTextEdited: contacts.query = text
            Keys.onDownPressed: screen.currentList().forceActiveFocus()
            KeyNavigation.tab: screen.currentList()

            MaterialIcon {
                id: searchIcon
                anchors.left: parent.left
                anchors.leftMargin: Theme.spacingSmall
                anchors.verticalCenter: parent.verticalCenter
                codePoint: 0xE8B6
                color: Theme.textSecondary
                font.pixelSize: Theme.iconSmall
            }
            ToolButton {
                id: clearButton
                objectName: "contactsClear"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: contacts.hasQuery
                focusPolicy: Qt.NoFocus // qmllint disable type
                onClicked: {
                    contacts.clearQuery();
                    searchField.forceActiveFocus();
                }

                MaterialIcon {
                    anchors.centerIn: parent
                    codePoint: 0xE14C
                    color: Theme.textSecondary
                    font.pixelSize: Theme.iconSmall
                }
            }
        }

        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: contacts.hasQuery ? 1 : 0

            // The contact view.
            Item {
                BusyIndicator {
                    objectName: "contactsLoading"
                    anchors.centerIn: parent
                    running: contacts.loading
                    visible: contacts.loading
                }
                PeopleList {
                    id: contactList
                    objectName: "contactList"
                    anchors.fill: parent
                    visible: !contacts.loading && count > 0
                    people: contacts.contacts
                    actionAdds: false
                    texts: screen.texts
                    onOpened: userId => contacts.openChat(userId)
                    onActed: userId => contacts.removeContact(userId)
                    onLeftAtTop: searchField.forceActiveFocus()
                }
                ColumnLayout {
                    objectName: "contactsEmpty"
                    anchors.centerIn: parent
                    width: Math.min(parent.width, Theme.readableWidth)
                    visible: !contacts.loading && contactList.count === 0
                    spacing: Theme.spacingMedium

                    MaterialIcon {
                        Layout.alignment: Qt.AlignHCenter // qmllint disable type
                        codePoint: 0xF106
                        color: Theme.textSecondary
                        opacity: 0.5
                        font.pixelSize: Theme.iconHuge
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: screen.texts.noContactsTitle
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.textEmptyTitle
                        font.weight: Font.DemiBold
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: screen.texts.noContactsHint
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: Theme.textSecondary
                        font.pixelSize: Theme.textBody
                    }
                }
            }

            // The result view.
            Item {
                Flickable {
                    id: withContacts
                    objectName: "resultsWithContacts"
                    anchors.fill: parent
                    visible: contacts.matchedContacts.count > 0
                    contentWidth: width
                    contentHeight: resultColumn.implicitHeight
                    clip: true
                    ScrollBar.vertical: ScrollBar {}

                    ColumnLayout {
                        id: resultColumn
                        width: withContacts.width
                        spacing: 0

                        SectionHead {
                            objectName: "myContactsHead"
                            text: screen.texts.myContacts
                        }
                        PeopleList {
                            id: matchedList
                            objectName: "matchedList"
                            Layout.fillWidth: true
                            Layout.preferredHeight: contentHeight
                            interactive: false
                            people: contacts.matchedContacts
                            actionAdds: false
                            texts: screen.texts
                            onOpened: userId => contacts.openChat(userId)
                            onActed: userId => contacts.removeContact(userId)
                            onLeftAtTop: searchField.forceActiveFocus()
                            onLeftAtBottom: {
                                if (otherList.count > 0)
                                    otherList.forceActiveFocus();
                            }
                        }
                        SectionHead {
                            objectName: "otherUsersHead"
                            visible: contacts.searching || contacts.otherUsers.count > 0
                            text: screen.texts.otherUsers
                        }
                        BusyIndicator {
                            Layout.alignment: Qt.AlignHCenter // qmllint disable type
                            visible: contacts.searching
                            running: contacts.searching
                        }
                        PeopleList {
                            id: otherList
                            objectName: "otherList"
                            Layout.fillWidth: true
                            Layout.preferredHeight: contentHeight
                            interactive: false
                            visible: !contacts.searching
                            people: contacts.otherUsers
                            actionFollowsContact: true
                            texts: screen.texts
                            onOpened: userId => contacts.openChat(userId)
                            onActed: (userId, isContact) => isContact ? contacts.removeContact(userId) : contacts.addContact(userId)
                            onLeftAtTop: matchedList.forceActiveFocus()
                        }
                    }
                }

                ColumnLayout {
                    objectName: "resultsSearching"
                    anchors.centerIn: parent
                    visible: contacts.matchedContacts.count === 0 && contacts.searching
                    spacing: Theme.spacingMedium

                    BusyIndicator {
                        Layout.alignment: Qt.AlignHCenter // qmllint disable type
                        running: parent.visible
                    }
                    Label {
                        text: screen.texts.searching
                        textFormat: Text.PlainText
                        color: Theme.textSecondary
                    }
                }
                Label {
                    objectName: "resultsNone"
                    anchors.centerIn: parent
                    visible: contacts.matchedContacts.count === 0 && !contacts.searching && contacts.otherUsers.count === 0
                    text: screen.texts.noResults
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textLarge
                }
                PeopleList {
                    id: onlyOthers
                    objectName: "onlyOthersList"
                    anchors.fill: parent
                    visible: contacts.matchedContacts.count === 0 && !contacts.searching && count > 0
                    people: contacts.otherUsers
                    actionFollowsContact: true
                    texts: screen.texts
                    onOpened: userId => contacts.openChat(userId)
                    onActed: (userId, isContact) => isContact ? contacts.removeContact(userId) : contacts.addContact(userId)
                    onLeftAtTop: searchField.forceActiveFocus()
                }
            }
        }
    }

    // The list the arrow keys go on to from the field.
    function currentList(): Item {
        if (!contacts.hasQuery)
            return contactList;
        return contacts.matchedContacts.count > 0 ? matchedList : onlyOthers;
    }

    Keys.onEscapePressed: {
        if (contacts.hasQuery) {
            contacts.clearQuery();
            searchField.forceActiveFocus();
        } else {
            Navigation.back();
        }
    }
}
