import QtQuick
import QtQuick.Controls
import Vynora.Style
import Vynora.Shared
import Vynora.Contacts
import Vynora.Elements

// A list of user rows over a UserListModel: arrow keys move, Enter opens the chat; the
// up key on the first row and the down key on the last hand the focus on.
ListView {
    id: list

    // The row's button adds (else removes); with actionFollowsContact it follows the row's
    // contact state.
    property bool actionAdds: false
    property bool actionFollowsContact: false
    property var texts: ({})
    required property UserListModel people

    signal opened(string userId)
    signal acted(string userId, bool isContact)
    signal leftAtTop
    signal leftAtBottom

    clip: true
    activeFocusOnTab: true
    keyNavigationEnabled: true
    boundsBehavior: Flickable.StopAtBounds
    currentIndex: 0
    model: people

    delegate: UserTile {
        id: row

        required property var entry
        required property bool isContact

        readonly property bool adds: list.actionFollowsContact ? !isContact : list.actionAdds // qmllint disable unqualified

        objectName: "contactTile"
        user: entry
        // The list keeps the focus and moves through the rows with the arrow keys.
        activeFocusOnTab: false
        focusPolicy: Qt.NoFocus // qmllint disable type
        highlighted: ListView.isCurrentItem && ListView.view.activeFocus
        onTapped: list.opened(userId) // qmllint disable unqualified

        // "Kontakt entfernen" or "Kontakt hinzufügen".
        trailing: Component {
            Button {
                objectName: "tileAction"
                flat: true
                text: row.adds ? list.texts.addContact : list.texts.removeContact // qmllint disable unqualified
                Material.foreground: row.adds ? Theme.primary : Theme.textSecondary // qmllint disable unqualified
                leftPadding: Theme.spacingSmall + Theme.iconSmall + Theme.spacingSmall
                onClicked: list.acted(row.userId, !row.adds) // qmllint disable unqualified

                MaterialIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.spacingSmall
                    anchors.verticalCenter: parent.verticalCenter
                    codePoint: row.adds ? 0xE7FE : 0xEF66 // qmllint disable unqualified
                    color: row.adds ? Theme.primary : Theme.textSecondary // qmllint disable unqualified
                    font.pixelSize: Theme.iconSmall
                }
            }
        }
    }

    Keys.onReturnPressed: openCurrent()
    Keys.onEnterPressed: openCurrent()
    Keys.onUpPressed: event => {
        if (currentIndex <= 0)
            list.leftAtTop();
        else
            decrementCurrentIndex();
    }
    Keys.onDownPressed: event => {
        if (currentIndex >= count - 1)
            list.leftAtBottom();
        else
            incrementCurrentIndex();
    }

    function openCurrent() {
        const userId = list.people.userIdAt(currentIndex);
        if (userId.length > 0)
            list.opened(userId);
    }
}
