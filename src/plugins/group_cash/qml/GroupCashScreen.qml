import QtQuick

// The box screen on its route "/gruppenkasse/:spaceId?gkId=": a space's box.
GroupCashBoxScreen {
    required property string spaceId
    required property string gkId

    roomId: spaceId
    boxId: gkId
}
