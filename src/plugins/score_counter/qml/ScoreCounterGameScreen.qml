import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Plugins
import Vynora.ScoreCounter
import Vynora.Shared

// One game of a channel. Scores are written 800 ms after the last tap, a round's end and a reset
// at once, unsaved changes when the page goes.
Page {
    id: screen

    required property string roomId
    required property string gameId
    property QtObject list: null
    readonly property ScoreCounterGameController controller: game

    objectName: "scoreCounterGameScreen"
    title: game.title.length > 0 ? game.title : PluginLabels.scoreCounter()
    background: Rectangle {
        color: Theme.background
    }

    ScoreCounterGameController {
        id: game
        list: screen.list
        roomId: screen.roomId
        gameId: screen.gameId
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackArrow {
                id: backArrow
            }
            Label {
                objectName: "scoreGameTitle"
                Layout.fillWidth: true
                Layout.leftMargin: backArrow.visible ? 0 : Theme.spacingLarge
                text: screen.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.textTitle
            }
            ToolButton {
                objectName: "scoreReset"
                visible: game.editable
                ToolTip.visible: hovered
                ToolTip.text: ScoreTexts.text("Punkte zurücksetzen")
                contentItem: MaterialIcon {
                    // restart_alt
                    codePoint: 0xF053
                    color: Theme.appBarForeground
                    font.pixelSize: Theme.iconMedium
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: body.askReset()
            }
        }
    }

    ScoreGameBody {
        id: body
        anchors.fill: parent
        board: game
    }
}
