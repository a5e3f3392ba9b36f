import QtQuick
import Vynora.Contacts

// A list of contact tiles over a UserListModel: arrow keys move, Enter opens the chat; the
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

    delegate: ContactTile {
        required property bool isContact

        readonly property bool adds: list.actionFollowsContact ? !isContact : list.actionAdds // qmllint disable unqualified

        objectName: "contactTile"
        actionAdds: adds
        actionText: adds ? list.texts.addContact : list.texts.removeContact // qmllint disable unqualified
        onClicked: list.opened(userId) // qmllint disable unqualified
        onActionClicked: list.acted(userId, !adds) // qmllint disable unqualified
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
