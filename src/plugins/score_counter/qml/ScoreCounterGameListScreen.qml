pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.ScoreCounter
import Vynora.Shared
import Vynora.Ui

// The games of a channel, most recently updated first; "+" for joined members who may write the
// game type, "Löschen" for level 50.
Page {
    id: screen

    required property string roomId
    required property string roomName
    readonly property ScoreCounterGameListController controller: list

    objectName: "scoreCounterGameListScreen"
    title: screen.roomName
    background: Rectangle {
        color: Theme.background
    }

    ScoreCounterGameListController {
        id: list
        roomId: screen.roomId
        onFormReady: newGame.open()
        onGameCreated: gameId => Navigation.pushPage(Qt.resolvedUrl("ScoreCounterGameScreen.qml"), {
                                                         "roomId": screen.roomId,
                                                         "gameId": gameId,
                                                         "list": list
                                                     })
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
        }
    }

    GameListEmpty {
        objectName: "scoreGameListEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.spacingLarge, Theme.readableWidth)
        visible: list.games.count === 0
    }

    ListView {
        id: cards
        objectName: "scoreGameCards"
        anchors.fill: parent
        visible: list.games.count > 0
        model: list.games
        spacing: Theme.spacingMedium
        topMargin: Theme.spacingMedium
        leftMargin: Theme.spacingMedium
        rightMargin: Theme.spacingMedium
        bottomMargin: Theme.listFabClearance
        clip: true
        delegate: GameListCard {
            id: card
            width: cards.width - cards.leftMargin - cards.rightMargin
            canDelete: list.canDelete
            onOpenRequested: Navigation.pushPage(Qt.resolvedUrl("ScoreCounterGameScreen.qml"), {
                                                     "roomId": screen.roomId,
                                                     "gameId": card.key,
                                                     "list": list
                                                 })
            onDeleteRequested: list.deleteGame(card.key)
        }
    }

    RoundButton {
        objectName: "scoreGameAdd"
        visible: list.editable
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Theme.spacingLarge
        width: Theme.buttonHeight
        height: Theme.buttonHeight
        highlighted: true
        text: "+"
        font.pixelSize: Theme.textTitle
        onClicked: list.startNewGame()
    }

    NewGameDialog {
        id: newGame
        parent: Overlay.overlay
        form: list.form
        onSaveRequested: list.submitNewGame()
    }
}
